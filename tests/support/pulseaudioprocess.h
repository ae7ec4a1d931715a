#pragma once

#include "tests/support/peerfolder.h"
#include "tests/support/peerprocess.h"

#include <QMap>
#include <QObject>

#include <atomic>
#include <thread>

// A PulseAudio sound server of a test's own, in a private folder (its HOME
// and XDG_RUNTIME_DIR), reached at serverAddress(): null sinks added by name
// with their own description (what the programs list), and a virtual
// microphone fed from a pipe (16 kHz mono 16-bit) that plays a tone or
// silence in real time, paced by a thread of its own (the server takes what
// the pipe holds at once, and programs may take their clock from it). It stops with the object; a crashed test's server
// gets SIGTERM with it.
//
//     pulseAudioProcess pulse;
//     QVERIFY2(pulse.start(), qPrintable(pulse.errorString()));
//     qputenv("PULSE_SERVER", pulse.serverAddress().toUtf8());
//     QVERIFY(pulse.addSink("headset", "Headset"));
//     pulse.playTone(8000);  // into the microphone
class pulseAudioProcess : public QObject
{
    Q_OBJECT

public:
    static constexpr int microphoneRate = 16000;
    static constexpr auto microphoneDescription = "Microphone";

    explicit pulseAudioProcess(QObject* parent = nullptr);
    ~pulseAudioProcess() override;

    bool start(int timeoutMs = 15000);
    void stop();
    QString errorString() const { return m_error; }
    // "unix:<socket>", for PULSE_SERVER.
    QString serverAddress() const;

    // A null sink "name" listed as description (one word); its monitor is "name.monitor".
    bool addSink(const QString& name, const QString& description);
    // Removes the sink as an unplugged device would go.
    bool removeSink(const QString& name);
    // The microphone plays a 440 Hz sine of that peak (0: silence) until changed.
    void playTone(int amplitude);
    // How many connections the process holds to the server; -1 when they cannot be listed.
    int connectionsOf(qint64 processId);

private:
    bool pactl(const QStringList& arguments, QByteArray* output = nullptr);
    void feedMicrophone(int fd);
    void stopFeeding();

    peerFolder m_folder{QStringLiteral("pulse")};
    peerProcess m_process;
    QString m_error;
    QMap<QString, QByteArray> m_sinkModules;
    std::thread m_feeder;
    std::atomic<bool> m_feeding{false};
    std::atomic<int> m_amplitude{0};
};
