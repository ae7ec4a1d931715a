/*
 * Turns baresip's asynchronous control stream into calls a test can wait on. readFrames() cuts the
 * received bytes into frames, and take() sorts them: answers into m_answers by token, events into
 * m_events. command() writes one frame and waits until its token turns up there. connectTo() has
 * to succeed first. A reconnect keeps the events, so count() and lastCallId() also see those of
 * earlier connections.
 */
#include "tests/support/baresipcontrol.h"

#include "tests/support/waitfor.h"

#include <QJsonDocument>

#include <algorithm>

namespace {

// Far above anything baresip says; a longer frame means the stream is lost.
constexpr qsizetype maxFrameBytes = 1024 * 1024;

} // namespace

baresipControl::baresipControl(QObject* parent)
    : QObject(parent)
{
    // Connected before the lambda in command(): Qt calls slots in the order of connection, so the
    // answer is already filed when that lambda looks for it.
    connect(&m_socket, &QTcpSocket::readyRead, this, &baresipControl::readFrames);
}

bool baresipControl::connectTo(quint16 port, int timeoutMs)
{
    // Drops an earlier connection with its half-received frame, which would otherwise be joined to
    // the start of the new stream.
    m_socket.abort();
    m_buffer.clear();
    m_socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (m_socket.state() != QAbstractSocket::ConnectedState) {
        waitFor(timeoutMs, [this](QEventLoop& loop) {
            connect(&m_socket, &QTcpSocket::connected, &loop, &QEventLoop::quit);
            connect(&m_socket, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);
        });
    }
    if (m_socket.state() == QAbstractSocket::ConnectedState)
        return true;
    m_error = QStringLiteral("no control connection to baresip: ") + m_socket.errorString();
    return false;
}

std::optional<QString> baresipControl::command(const QString& name, const QString& parameters, int timeoutMs)
{
    // A fresh token for each command keeps a late answer to a timed-out one from passing for the
    // answer to this one.
    const QString token = QString::number(++m_nextToken);
    const QByteArray json = QJsonDocument(QJsonObject{{"command", name}, {"params", parameters}, {"token", token}})
                                .toJson(QJsonDocument::Compact);
    // The length counts the bytes of the JSON alone: "hangup" without parameters, sent as the
    // first command, makes 44 bytes, so "44:{...},".
    m_socket.write(QByteArray::number(json.size()) + ':' + json + ',');
    if (!m_answers.contains(token)) {
        waitFor(timeoutMs, [this, &token](QEventLoop& loop) {
            connect(&m_socket, &QTcpSocket::readyRead, &loop, [this, &token, &loop] {
                if (m_answers.contains(token))
                    loop.quit();
            });
            connect(&m_socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
        });
    }
    if (!m_answers.contains(token)) {
        m_error = QStringLiteral("baresip did not answer ") + name;
        return std::nullopt;
    }
    const QJsonObject answer = m_answers.take(token);
    if (!answer.value("ok").toBool()) {
        m_error = name + QStringLiteral(" refused: ") + answer.value("data").toString();
        return std::nullopt;
    }
    return answer.value("data").toString();
}

int baresipControl::count(const QString& type, const QString& param) const
{
    return int(std::count_if(m_events.cbegin(), m_events.cend(), [&](const event& e) {
        return e.type == type && (param.isEmpty() || e.param == param);
    }));
}

QString baresipControl::lastCallId(const QString& type) const
{
    for (auto it = m_events.crbegin(); it != m_events.crend(); ++it) {
        if (it->type == type)
            return it->callId;
    }
    return {};
}

// Netstrings: the length in decimal, ':', the JSON text, ','.
void baresipControl::readFrames()
{
    m_buffer += m_socket.readAll();
    for (;;) {
        const qsizetype colon = m_buffer.indexOf(':');
        if (colon < 0)
            return;
        bool numeric = false;
        const qsizetype length = m_buffer.left(colon).toLongLong(&numeric);
        // Checked before the length enters a sum. Past a bad length the next frame's start is
        // unknown, so the connection is dropped, which also ends a waiting command().
        if (!numeric || length < 0 || length > maxFrameBytes) {
            m_error = QStringLiteral("baresip's control stream is garbled");
            m_socket.abort();
            return;
        }
        // "5:hello," has its colon at 1 and needs 1 + 1 + 5 + 1 = 8 bytes; with fewer, the buffer
        // waits for the next readyRead.
        if (m_buffer.size() < colon + 1 + length + 1)
            return;
        take(QJsonDocument::fromJson(m_buffer.mid(colon + 1, length)).object());
        m_buffer.remove(0, colon + 1 + length + 1);
    }
}

void baresipControl::take(const QJsonObject& frame)
{
    if (frame.value("response").toBool()) {
        m_answers.insert(frame.value("token").toString(), frame);
        return;
    }
    if (frame.value("event").toBool()) {
        m_events.append({frame.value("type").toString(), frame.value("id").toString(),
                         frame.value("param").toString()});
        // Emitted after the append, so a slot already finds the event in events().
        Q_EMIT eventReceived();
    }
}
