#pragma once

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>

#include <memory>

class QTcpSocket;

namespace zuv {
class restAPIManager;
} // namespace zuv

// A platform on loopback for the call views' cases: it answers every HTTP
// request with 200 and an empty JSON object (or the reply set for its verb
// and path), and records each one as "VERB /path body" (the path relative
// to url()), so that a case sees what a click asked the platform to do.
class platformRecorder : public QObject
{
    Q_OBJECT

public:
    explicit platformRecorder(QObject* parent = nullptr);

    // The base URL the requests go to; invalid when listening failed.
    QUrl url() const { return m_url; }
    QStringList requests() const { return m_requests; }
    // Forgets the requests and the replies set.
    void clear();
    // The reply to every later "VERB /path" request (exact, without the query).
    void setReply(const QString& verbAndPath, int status, const QByteArray& json);
    // A REST layer whose API address is the recorder's; the process's
    // address, which other views' cases use, stays as it was.
    std::unique_ptr<zuv::restAPIManager> makeRest() const;

Q_SIGNALS:
    void requestsChanged();

private:
    void read(QTcpSocket* socket);
    // A whole request at the start of the buffer is recorded, answered and
    // removed; false while it is incomplete.
    bool takeRequest(QTcpSocket* socket, QByteArray& buffer);

    QUrl m_url;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QStringList m_requests;
    struct reply
    {
        int status = 200;
        QByteArray json;
    };
    QHash<QString, reply> m_replies;
    // Last: its sockets report their end into the members above as it goes.
    QTcpServer m_server;
};
