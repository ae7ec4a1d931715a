/*
 * Builds the HTTP answers of a fake service and writes them header by header, so that a test can
 * also ask for a chunked, cut or differently measured body. The static makers fill the plain
 * fields, applyReplyHeaders lays a test's wishes over them, and sendTo writes the result to the
 * responder. later can put that write off until a timer fires.
 */
#include "tests/support/fakeanswer.h"

#include <QHttpServerResponder>
#include <QJsonObject>
#include <QMetaEnum>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

fakeAnswer fakeAnswer::text(int status, const QByteArray& text)
{
    return {status, text, "text/plain", {}};
}

fakeAnswer fakeAnswer::json(int status, const QJsonDocument& document)
{
    return {status, document.toJson(QJsonDocument::Compact), "application/json", {}};
}

fakeAnswer fakeAnswer::json(int status, const QJsonObject& object)
{
    return json(status, QJsonDocument(object));
}

fakeAnswer fakeAnswer::error(int status, const QString& text)
{
    return json(status, QJsonObject{{"error", text}});
}

fakeAnswer fakeAnswer::html(int status, const QString& page)
{
    return {status, page.toUtf8(), "text/html; charset=utf-8", {}};
}

fakeAnswer fakeAnswer::redirect(const QByteArray& location)
{
    return {302, QByteArray(), "text/plain", {{"Location", location}}};
}

void fakeAnswer::applyReplyHeaders(const QJsonObject& reply)
{
    if (reply.contains("contentType"))
        contentType = reply.value("contentType").toString().toUtf8();
    const QJsonObject named = reply.value("headers").toObject();
    for (auto it = named.begin(); it != named.end(); ++it)
        headers.append({it.key().toUtf8(), it.value().toString().toUtf8()});
    // A reply without these two keys resets them to false and -1, whereas an absent "contentType"
    // keeps the old one and headers are added to those present.
    chunked = reply.value("chunked").toBool();
    declaredLength = reply.value("contentLength").toInteger(-1);
}

bool fakeAnswer::isSendableStatus(int status)
{
    return QMetaEnum::fromType<QHttpServerResponder::StatusCode>().valueToKey(status) != nullptr;
}

void fakeAnswer::sendTo(QHttpServerResponder& responder) const
{
    responder.writeStatusLine(QHttpServerResponder::StatusCode(status));
    if (!contentType.isEmpty())
        responder.writeHeader("Content-Type", contentType);
    if (chunked)
        responder.writeHeader("Transfer-Encoding", "chunked");
    else
        responder.writeHeader("Content-Length", QByteArray::number(declaredLength < 0 ? body.size() : declaredLength));
    // The rest of the body must not pass for the answer to the client's
    // next request on the connection.
    if (declaredLength >= 0)
        responder.writeHeader("Connection", "close");
    for (const auto& [name, value] : headers)
        responder.writeHeader(name, value);
    if (chunked) {
        writeChunks(responder);
        return;
    }
    if (cutAfter < 0 && declaredLength < 0) {
        responder.writeBody(body);
        return;
    }
    // With a body of 10 bytes and cutAfter 4, the header announces 10, four bytes go out and the
    // connection closes. disconnectFromHost still sends what is pending before it closes.
    responder.writeBody(cutAfter < 0 ? body : body.left(cutAfter));
    responder.socket()->disconnectFromHost();
}

void fakeAnswer::writeChunks(QHttpServerResponder& responder) const
{
    constexpr qsizetype chunkBytes = 64 * 1024;
    QByteArray encoded;
    for (qsizetype at = 0; at < body.size(); at += chunkBytes) {
        const QByteArray chunk = body.mid(at, chunkBytes);
        encoded += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
    }
    responder.writeBody(encoded + "0\r\n\r\n");
}

void fakeAnswer::later(QObject* context, QHttpServerResponder&& responder, int delayMs,
                       const std::function<void(QHttpServerResponder&)>& write)
{
    if (delayMs == 0) {
        write(responder);
        return;
    }
    // The responder only writes to the socket, which may be gone by then.
    auto delayed = std::make_shared<QHttpServerResponder>(std::move(responder));
    // Turns null once the socket is deleted, and the timer callback then skips the write.
    QPointer<QTcpSocket> socket = delayed->socket();
    QTimer::singleShot(delayMs, context, [delayed, socket, write] {
        if (socket)
            write(*delayed);
    });
}
