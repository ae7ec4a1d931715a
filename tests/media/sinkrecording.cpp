/*
 * Collects what parec prints into one growing buffer. isLive() and samples() both drain the
 * process into m_data, so a poll for liveness loses nothing that a later measurement needs.
 */
#include "tests/media/sinkrecording.h"

#include "tests/media/childprocess.h"

#include <QtEndian>

sinkRecording::sinkRecording(const QString& sink)
    : m_sink(sink)
{
}

sinkRecording::~sinkRecording()
{
    childProcess::end(m_parec);
}

void sinkRecording::start()
{
    // A short latency, so that what was played arrives soon after.
    m_parec.start("parec", {"--latency-msec=20", "--raw", "--format=s16le", "--rate=44100", "--channels=1", "-d",
                            m_sink + ".monitor"});
}

bool sinkRecording::isLive()
{
    m_data += m_parec.readAllStandardOutput();
    return !m_data.isEmpty();
}

QVector<qint16> sinkRecording::samples()
{
    m_data += m_parec.readAllStandardOutput();
    // An odd last byte is half a sample; it stays in m_data until its other half arrives.
    QVector<qint16> result(m_data.size() / 2);
    for (qsizetype i = 0; i < result.size(); ++i)
        result[i] = qFromLittleEndian<qint16>(m_data.constData() + 2 * i);
    return result;
}
