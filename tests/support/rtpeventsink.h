#pragma once

#include <QObject>
#include <QString>
#include <QUdpSocket>

// The far end's RTP port for DTMF checks: takes the RTP packets sent to
// port() and keeps the RFC 4733 (RFC 2833) telephone events among them as
// digits, one per event however often its end packet is repeated.
class rtpEventSink : public QObject
{
    Q_OBJECT

public:
    explicit rtpEventSink(QObject* parent = nullptr);

    // Binds a free loopback port; events are the packets with payloadType.
    bool open(int payloadType = 101);
    quint16 port() const { return m_socket.localPort(); }
    // "0"-"9", "*", "#", "A"-"D", in the order their events ended.
    QString digits() const { return m_digits; }
    // RTP packets of any payload received so far.
    int packets() const { return m_packets; }

Q_SIGNALS:
    void digitReceived(QChar digit);

private:
    void read();
    void take(const QByteArray& packet);

    QUdpSocket m_socket;
    int m_payloadType = 101;
    QString m_digits;
    int m_packets = 0;
    bool m_ended = false;
    quint32 m_lastEndedTimestamp = 0;
};
