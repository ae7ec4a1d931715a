/*
 * Drains a UDP socket on readyRead and hands each datagram to take(), which finds the payload
 * behind the variable-length RTP header. An event becomes a digit only at its end packet, and is
 * then both stored and signalled.
 */
#include "tests/support/rtpeventsink.h"

#include <QNetworkDatagram>
#include <QtEndian>

namespace {

constexpr int rtpHeaderBytes = 12;
constexpr int eventBytes = 4;
const QString eventDigits = QStringLiteral("0123456789*#ABCD");

} // namespace

rtpEventSink::rtpEventSink(QObject* parent)
    : QObject(parent)
{
    connect(&m_socket, &QUdpSocket::readyRead, this, &rtpEventSink::read);
}

bool rtpEventSink::open(int payloadType)
{
    m_payloadType = payloadType;
    return m_socket.bind(QHostAddress::LocalHost, 0);
}

void rtpEventSink::read()
{
    while (m_socket.hasPendingDatagrams())
        take(m_socket.receiveDatagram().data());
}

void rtpEventSink::take(const QByteArray& packet)
{
    if (packet.size() < rtpHeaderBytes || (quint8(packet[0]) >> 6) != 2)
        return;
    ++m_packets;
    const auto* bytes = reinterpret_cast<const uchar*>(packet.constData());
    // Past the fixed header, the contributing sources and an extension.
    qsizetype offset = rtpHeaderBytes + 4 * (bytes[0] & 0x0f);
    // The extension's length field counts 32-bit words after its own 4 bytes, so a length of 2
    // skips 12 bytes.
    if ((bytes[0] & 0x10) && offset + 4 <= packet.size())
        offset += 4 + 4 * qFromBigEndian<quint16>(bytes + offset + 2);
    if ((bytes[1] & 0x7f) != m_payloadType || offset + eventBytes > packet.size())
        return;
    // The event number indexes eventDigits: 10 is "*", 11 is "#", and 16 or more is dropped below.
    const quint8 event = bytes[offset];
    const bool end = bytes[offset + 1] & 0x80;
    const quint32 timestamp = qFromBigEndian<quint32>(bytes + 4);
    // The end packet is sent three times with the event's timestamp.
    if (!end || event >= eventDigits.size() || (m_ended && timestamp == m_lastEndedTimestamp))
        return;
    // Without this flag a first event with timestamp 0 would match the initial
    // m_lastEndedTimestamp and be lost.
    m_ended = true;
    m_lastEndedTimestamp = timestamp;
    m_digits += eventDigits[event];
    Q_EMIT digitReceived(eventDigits[event]);
}
