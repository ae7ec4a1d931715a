#pragma once

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QTimer>
#include <QUdpSocket>

// The audio of a call's far end, in G.711 mu-law (payload type 0): measures
// the level of what it receives at port() and, on request, sends a tone back
// to where the packets come from (the engine's RTP port), in real time.
class rtpAudioPeer : public QObject
{
    Q_OBJECT

public:
    explicit rtpAudioPeer(QObject* parent = nullptr);

    // Binds a free loopback port.
    bool open();
    quint16 port() const { return m_socket.localPort(); }

    // Audio packets received since the last clear(), and their mean absolute level (16-bit scale).
    int packets() const { return m_packets; }
    double meanLevel() const { return m_samples ? m_sum / double(m_samples) : 0; }
    void clear();

    // Sends a 1 kHz sine of that peak (0: stops sending) every 20 ms.
    void playTone(int amplitude);

private:
    void read();
    void send();

    QUdpSocket m_socket;
    QHostAddress m_remote;
    quint16 m_remotePort = 0;
    QTimer m_clock;
    QElapsedTimer m_started;
    qint64 m_sent = 0;
    int m_amplitude = 0;
    quint16 m_sequence = 0;
    int m_packets = 0;
    qint64 m_samples = 0;
    double m_sum = 0;
};
