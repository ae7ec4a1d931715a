#pragma once

#include "tests/support/peerprocess.h"

#include <QByteArray>
#include <QObject>

// Records what a PulseAudio source hears (a sink's monitor, say) with
// parec, 16 kHz mono 16-bit, from start() until the object goes.
class pulseRecorder : public QObject
{
    Q_OBJECT

public:
    explicit pulseRecorder(QObject* parent = nullptr);
    ~pulseRecorder() override;

    // server: PULSE_SERVER's value; source: "headset.monitor", say.
    bool start(const QString& server, const QString& source);
    // Forgets what was recorded so far.
    void clear() { m_samples.clear(); }
    int sampleCount() const { return int(m_samples.size() / 2); }
    // The mean absolute sample value of what was recorded since the last clear().
    double meanLevel() const;

private:
    peerProcess m_process;
    QByteArray m_samples;
};
