/*
 * Builds a sine tone as a WAV file in memory once and answers each download with it, cut to half
 * while cuts are pending.
 */
#include "tests/fakeplatform/wavfile.h"

#include <QtEndian>

#include <cmath>
#include <numbers>

namespace {

void appendLe32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void appendLe16(QByteArray& out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

} // namespace

wavFile::wavFile()
    : m_bytes(tone(toneHz, lengthMs, sampleRate))
{
}

QByteArray wavFile::tone(int hz, int ms, int rate)
{
    // Multiplied in 64 bits to avoid an overflow. 8000 Hz for 1500 ms gives 12000 samples, so
    // 24000 data bytes.
    const quint32 samples = quint32(qint64(rate) * ms / 1000);
    const quint32 dataBytes = samples * 2;
    QByteArray out;
    out.reserve(int(44 + dataBytes));
    out.append("RIFF");
    // RIFF counts the bytes after this field: 36 more of header, then the data.
    appendLe32(out, 36 + dataBytes);
    out.append("WAVEfmt ");
    appendLe32(out, 16);       // PCM header size
    appendLe16(out, 1);        // PCM
    appendLe16(out, 1);        // mono
    appendLe32(out, quint32(rate));
    appendLe32(out, quint32(rate) * 2); // bytes per second
    appendLe16(out, 2);        // bytes per frame
    appendLe16(out, 16);       // bits per sample
    out.append("data");
    appendLe32(out, dataBytes);
    for (quint32 i = 0; i < samples; ++i) {
        const double value = std::sin(2 * std::numbers::pi * hz * i / rate);
        // An amplitude of 12000 stays well inside the 16-bit range.
        appendLe16(out, quint16(qint16(std::lround(value * 12000))));
    }
    return out;
}

fakePlatform::answer wavFile::download()
{
    fakePlatform::answer reply{200, m_bytes, "audio/wav", {}};
    if (m_cuts > 0) {
        --m_cuts;
        reply.cutAfter = m_bytes.size() / 2;
    }
    return reply;
}
