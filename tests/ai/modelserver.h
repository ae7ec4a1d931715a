#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

// A model service on the loopback for the tests: records every request and
// answers each with the next scripted reply, in order. A request that finds
// no scripted reply is parked until answerParked (or its client leaves).
class modelServer : public QObject
{
    Q_OBJECT

public:
    struct request
    {
        QByteArray method;
        QByteArray target;
        // Header names in lower case.
        QHash<QByteArray, QByteArray> headers;
        QByteArray body;

        QJsonObject json() const;
    };
    struct reply
    {
        int status = 200;
        QByteArray body;
    };

    modelServer();

    // http://127.0.0.1:<port> followed by the path.
    QString url(const QString& path = QString()) const;
    void script(const reply& next) { m_script.append(next); }
    void scriptJson(const QJsonObject& object, int status = 200);
    void clearScript() { m_script.clear(); }
    // Answers the oldest parked request; false when none is parked.
    bool answerParked(const reply& answer);
    int parkedCount() const;

    QList<request> requests;

Q_SIGNALS:
    void requestReceived();

private:
    void readFrom(QTcpSocket* socket);
    void respond(QTcpSocket* socket, const reply& answer);

    QTcpServer m_server;
    QList<reply> m_script;
    QList<QPointer<QTcpSocket>> m_parked;
    QHash<QTcpSocket*, QByteArray> m_buffers;
};
