#pragma once

#include <QList>
#include <QProcess>
#include <QString>

// A PulseAudio daemon of the test's own with null sinks, whose monitors
// show what was played on them, and a default input that hears a 440 Hz
// sine (played on one more sink, described "Microphone feed", after the
// others). start() points PULSE_SERVER of this process at it; call it
// before anything asks for audio devices.
//
//     soundServer server;
//     QVERIFY2(server.start(folder, {{"zuvtest", "Built-in Audio"}}), qPrintable(server.errorString()));
class soundServer
{
public:
    struct sink
    {
        QString name;
        QString description;
    };

    soundServer() = default;
    ~soundServer();
    soundServer(const soundServer&) = delete;
    soundServer& operator=(const soundServer&) = delete;

    // The first sink is the default output. False (see errorString) when
    // pulseaudio is missing or did not come up in time.
    bool start(const QString& folder, const QList<sink>& sinks);
    QString errorString() const { return m_error; }

private:
    QProcess m_daemon;
    QString m_error;
};
