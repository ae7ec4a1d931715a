/*
 * Receives and produces mu-law RTP on one loopback UDP socket, driven by the event loop. read()
 * adds up the level of valid packets and remembers who sent the last one; send(), run by the
 * timer, addresses the tone there. A tone therefore stays unsent until a first valid packet has
 * arrived.
 */
#include "tests/support/rtpaudiopeer.h"

#include <QNetworkDatagram>
#include <QtEndian>
#include <QtMath>

#include <cstdlib>

namespace {

constexpr int rtpHeaderBytes = 12;
constexpr int pcmuPayloadType = 0;
constexpr int samplesPerPacket = 160; // 20 ms at 8 kHz
constexpr int clockRate = 8000;
constexpr quint32 ssrc = 0x5a0e1d2c;
// Not the microphone's tone, so that an echo canceller cannot take one for the other.
constexpr double toneHz = 1000.0;

int decodeMuLaw(quint8 byte)
{
    // Mu-law bytes travel inverted: 0xff becomes 0 and decodes to 0, while 0x00 becomes 0xff and
    // decodes to -32124.
    byte = ~byte;
    const int magnitude = ((((byte & 0x0f) << 3) + 0x84) << ((byte & 0x70) >> 4)) - 0x84;
    return (byte & 0x80) ? -magnitude : magnitude;
}

quint8 encodeMuLaw(int sample)
{
    const int sign = sample < 0 ? 0x80 : 0;
    // The cap plus the bias 0x84 is at most 32767, and the bias guarantees a set bit at 0x80 or
    // above for the exponent search. For 1000 the sum is 1132, exponent 3, mantissa 1, byte 0xce,
    // which decodes to 988.
    int magnitude = qMin(std::abs(sample), 32635) + 0x84;
    int exponent = 7;
    for (int mask = 0x4000; exponent > 0 && !(magnitude & mask); mask >>= 1)
        --exponent;
    const int mantissa = (magnitude >> (exponent + 3)) & 0x0f;
    return quint8(~(sign | (exponent << 4) | mantissa));
}

} // namespace

rtpAudioPeer::rtpAudioPeer(QObject* parent)
    : QObject(parent)
{
    connect(&m_socket, &QUdpSocket::readyRead, this, &rtpAudioPeer::read);
    m_clock.setTimerType(Qt::PreciseTimer);
    connect(&m_clock, &QTimer::timeout, this, &rtpAudioPeer::send);
}

bool rtpAudioPeer::open()
{
    return m_socket.bind(QHostAddress::LocalHost, 0);
}

void rtpAudioPeer::clear()
{
    m_packets = 0;
    m_samples = 0;
    m_sum = 0;
}

void rtpAudioPeer::playTone(int amplitude)
{
    m_amplitude = amplitude;
    if (amplitude == 0) {
        m_clock.stop();
        return;
    }
    m_started.start();
    m_sent = 0;
    // Ticks come twice per packet; send() works out from elapsed time what is due, so a late tick
    // does not slow the tone.
    m_clock.start(10);
}

void rtpAudioPeer::read()
{
    while (m_socket.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket.receiveDatagram();
        const QByteArray packet = datagram.data();
        if (packet.size() <= rtpHeaderBytes || (quint8(packet[0]) >> 6) != 2
            || (quint8(packet[1]) & 0x7f) != pcmuPayloadType)
            continue;
        m_remote = datagram.senderAddress();
        m_remotePort = quint16(datagram.senderPort());
        ++m_packets;
        // The low four bits count contributing sources of 4 bytes each, which precede the samples.
        const qsizetype offset = rtpHeaderBytes + 4 * (quint8(packet[0]) & 0x0f);
        for (qsizetype i = offset; i < packet.size(); ++i) {
            m_sum += std::abs(decodeMuLaw(quint8(packet[i])));
            ++m_samples;
        }
    }
}

void rtpAudioPeer::send()
{
    if (m_remotePort == 0)
        return;
    // Whole packets due since the start: after 50 ms, 400 samples make 2 packets. The loop sends
    // whatever is still owed.
    const qint64 due = m_started.elapsed() * clockRate / 1000 / samplesPerPacket;
    for (; m_sent < due; ++m_sent) {
        QByteArray packet(rtpHeaderBytes, '\0');
        auto* header = reinterpret_cast<uchar*>(packet.data());
        header[0] = 0x80;
        header[1] = pcmuPayloadType;
        qToBigEndian<quint16>(m_sequence++, header + 2);
        qToBigEndian<quint32>(quint32(m_sent * samplesPerPacket), header + 4);
        qToBigEndian<quint32>(ssrc, header + 8);
        for (int n = 0; n < samplesPerPacket; ++n) {
            // Time runs on from the tone's first sample, so the sine has no phase jump between
            // packets.
            const double t = double(m_sent * samplesPerPacket + n) / clockRate;
            packet.append(char(encodeMuLaw(qRound(m_amplitude * qSin(2 * M_PI * toneHz * t)))));
        }
        m_socket.writeDatagram(packet, m_remote, m_remotePort);
    }
}
