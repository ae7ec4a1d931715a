/*
 * Averages the absolute samples of a frame and signals the result as a share of the loudest
 * average so far.
 */
#include "sip/audiomediaport.h"

#include <cstdlib>

namespace zuv {

namespace {

// The integer mean of the absolute sample values, 0 to 32768.
float averageSignal(const qint16* samples, int count)
{
    qint64 sum = 0;
    for (int i = 0; i < count; ++i)
        sum += std::abs(static_cast<int>(samples[i]));
    // Integer division drops the fraction: samples 1 and -2 give 3 / 2 = 1. count must not be 0.
    return static_cast<float>(sum / count);
}

} // namespace

audioMediaPort::audioMediaPort() = default;
audioMediaPort::~audioMediaPort() = default;

void audioMediaPort::onFrameReceived(const qint16* samples, int count)
{
    if (count <= 0)
        return;
    const float level = averageSignal(samples, count);
    if (level > m_highestLevel)
        m_highestLevel = level;
    if (level == m_lastLevel)
        return;
    m_lastLevel = level;
    // Frames averaging 1000 and then 500 send 1 and 0.5.
    Q_EMIT levelChanged(m_highestLevel > 0 ? level / m_highestLevel : 0.0f);
}

} // namespace zuv
