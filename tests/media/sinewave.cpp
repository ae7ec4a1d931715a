/*
 * Makes a reference tone and recognises it again in recorded samples. write() builds the whole WAV
 * in memory and stores it in one go; measureOf() cuts samples into 10 ms windows, skips the quiet
 * ones and counts rising zero crossings in the rest. Both rely on the same rate and frequency, so
 * a file written here measures near 440 Hz when it comes back undamaged.
 */
#include "tests/media/sinewave.h"

#include <QFile>
#include <QtEndian>

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace sineWave {

namespace {

// 441 samples, about 4.4 periods of the sine, so a window full of signal always holds a peak near
// the amplitude.
constexpr int window = rate / 100;
constexpr qint16 amplitude = 12000;
// A window is audible when its peak is well above noise and well below
// the signal's amplitude, so that a quieter mix still counts.
constexpr int audiblePeak = 2000;
constexpr int crossingBand = 1000;

QByteArray littleEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray littleEndian16(quint16 value)
{
    QByteArray bytes(2, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

} // namespace

bool write(const QString& path, double seconds)
{
    const int count = static_cast<int>(seconds * rate);
    QByteArray pcm(count * 2, '\0');
    for (int i = 0; i < count; ++i) {
        const double phase = 2 * std::numbers::pi * frequency * i / rate;
        qToLittleEndian(static_cast<qint16>(amplitude * std::sin(phase)), pcm.data() + 2 * i);
    }
    // 36 is the header size after the RIFF length field; one second gives 88200 data bytes and a
    // length of 88236.
    QByteArray wav = "RIFF" + littleEndian32(36 + pcm.size()) + "WAVEfmt " + littleEndian32(16) +
                     littleEndian16(1) + littleEndian16(1) + littleEndian32(rate) + littleEndian32(rate * 2) +
                     littleEndian16(2) + littleEndian16(16) + "data" + littleEndian32(pcm.size()) + pcm;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(wav) == wav.size();
}

measure measureOf(const QVector<qint16>& samples)
{
    measure result;
    int audibleWindows = 0;
    int crossings = 0;
    bool below = false;
    // Stays 0 when no window is audible, which makes the whole recording count as tail.
    qsizetype lastAudibleEnd = 0;
    for (qsizetype start = 0; start + window <= samples.size(); start += window) {
        int peak = 0;
        for (qsizetype i = start; i < start + window; ++i)
            peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
        if (peak < audiblePeak)
            continue;
        ++audibleWindows;
        lastAudibleEnd = start + window;
        for (qsizetype i = start; i < start + window; ++i) {
            // Rising through a band around zero, so that noise near zero
            // does not count twice.
            if (samples[i] <= -crossingBand)
                below = true;
            else if (below && samples[i] >= crossingBand) {
                below = false;
                ++crossings;
            }
        }
    }
    result.audibleSeconds = audibleWindows / 100.0;
    // One rising crossing per period: 440 crossings in 100 windows give 440 Hz.
    if (audibleWindows > 0)
        result.hz = crossings / result.audibleSeconds;
    result.silentTailSeconds = static_cast<double>(samples.size() - lastAudibleEnd) / rate;
    return result;
}

} // namespace sineWave
