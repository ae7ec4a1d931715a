#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpSocket>

#include <optional>

// baresip's control connection (its ctrl_tcp module): menu commands sent as
// netstrings of JSON and their answers awaited, and the call events baresip
// reports on it, kept in order.
//
//     baresipControl control;
//     QVERIFY(control.connectTo(port));
//     QVERIFY(control.command("dial", "sip:alice@127.0.0.1:5060"));
class baresipControl : public QObject
{
    Q_OBJECT

public:
    // One event: its type ("CALL_INCOMING", "CALL_ESTABLISHED",
    // "CALL_REMOTE_SDP", "CALL_CLOSED"...), the call's SIP Call-ID and the
    // event's parameter ("offer" or "answer" for an SDP).
    struct event
    {
        QString type;
        QString callId;
        QString param;
    };

    explicit baresipControl(QObject* parent = nullptr);

    bool connectTo(quint16 port, int timeoutMs = 15000);
    // Runs a menu command ("dial", "accept", "hold", "resume", "hangup",
    // "audio_debug"...) with its parameters: the answer's text, or nothing
    // (see errorString) when baresip refused it or did not answer in time.
    std::optional<QString> command(const QString& name, const QString& parameters = {}, int timeoutMs = 15000);
    const QList<event>& events() const { return m_events; }
    // How many events of that type (and parameter, when not empty) came.
    int count(const QString& type, const QString& param = {}) const;
    // The Call-ID of the last event of that type; empty when none came.
    QString lastCallId(const QString& type) const;
    QString errorString() const { return m_error; }

Q_SIGNALS:
    void eventReceived();

private:
    void readFrames();
    void take(const QJsonObject& frame);

    QTcpSocket m_socket;
    QByteArray m_buffer;
    QList<event> m_events;
    // Answers by their token, until command() takes them.
    QHash<QString, QJsonObject> m_answers;
    int m_nextToken = 0;
    QString m_error;
};
