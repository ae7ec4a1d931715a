#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>

class QHttpServerResponder;
class QObject;

// What a local fake service (the platform stand-in, the CRM fakes) sends back.
struct fakeAnswer
{
    int status = 200;
    QByteArray body;
    QByteArray contentType;
    QList<QPair<QByteArray, QByteArray>> headers;
    // When not negative: only this many bytes of the body are sent, under
    // a Content-Length of the whole body, and the connection closes.
    qsizetype cutAfter = -1;
    // Sent in chunks, without a Content-Length.
    bool chunked = false;
    // When not negative: the Content-Length sent in place of the body's
    // own, and the connection closes after the whole body.
    qsizetype declaredLength = -1;

    static fakeAnswer text(int status, const QByteArray& text);
    static fakeAnswer json(int status, const QJsonDocument& document);
    static fakeAnswer json(int status, const QJsonObject& object);
    // {"error": text}, as a service refuses a request.
    static fakeAnswer error(int status, const QString& text);
    static fakeAnswer html(int status, const QString& page);
    static fakeAnswer redirect(const QByteArray& location);

    // Takes "contentType", "headers" ({"name": "value"}), "chunked" and
    // "contentLength" (declaredLength) of a reply object that a test gave.
    void applyReplyHeaders(const QJsonObject& reply);
    // Whether a status code can be sent (the server only knows the named ones).
    static bool isSendableStatus(int status);
    void sendTo(QHttpServerResponder& responder) const;
    // Runs write with the responder after delayMs (at once for 0), unless
    // the connection has gone meanwhile; context bounds the wait.
    static void later(QObject* context, QHttpServerResponder&& responder, int delayMs,
                      const std::function<void(QHttpServerResponder&)>& write);

private:
    void writeChunks(QHttpServerResponder& responder) const;
};
