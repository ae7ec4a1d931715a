/*
 * Runs parec against a given server and source and gathers its raw output in m_samples as it
 * arrives, which needs a running event loop. The level is worked out from those bytes on request.
 */
#include "tests/support/pulserecorder.h"

#include <QProcessEnvironment>

#include <cstdlib>
#include <cstring>

pulseRecorder::pulseRecorder(QObject* parent)
    : QObject(parent)
{
    connect(&m_process, &QProcess::readyReadStandardOutput, this,
            [this] { m_samples += m_process.readAllStandardOutput(); });
}

pulseRecorder::~pulseRecorder()
{
    // Ended here while m_samples still exists, as the process's last output may still be appended
    // to it.
    m_process.stop();
}

bool pulseRecorder::start(const QString& server, const QString& source)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PULSE_SERVER"), server);
    m_process.setProcessEnvironment(environment);
    m_process.start(QStringLiteral("parec"), {"--raw", "--format=s16le", "--rate=16000", "--channels=1",
                                              "--latency-msec=20", QStringLiteral("--device=") + source});
    return m_process.waitForStarted();
}

double pulseRecorder::meanLevel() const
{
    const int count = sampleCount();
    if (count == 0)
        return 0;
    double sum = 0;
    for (int i = 0; i < count; ++i) {
        qint16 sample;
        std::memcpy(&sample, m_samples.constData() + 2 * i, sizeof sample);
        // Widened to int because the magnitude of -32768 does not fit 16 bits. Samples -100 and
        // 300 give a mean of 200.
        sum += std::abs(int(sample));
    }
    return sum / count;
}
