/*
 * Builds the address, wraps it with verb, body and values into a request, connects the reply
 * handler and hands the request to the REST manager. Both refusals come before the request is
 * made, so onReply never runs for them.
 */
#include "contacts/directoryrequest.h"

#include "backend/networkrequest.h"
#include "backend/restapimanager.h"
#include "base/logger.h"

#include <QNetworkRequest>
#include <QObject>
#include <QUrl>

#include <memory>

namespace zuv {

networkRequest* directoryRequest::send(const QObject* caller, restAPIManager* rest, const QString& operation,
                            QNetworkAccessManager::Operation verb, const QStringList& segments, const QByteArray& body,
                            const replyHandler& onReply, const apiUrl::queryItems& query, const QVariantHash& values)
{
    if (!rest) {
        logger::instance()->warning(logger::classModule(caller), operation + QStringLiteral(": no network manager"));
        return nullptr;
    }
    const QUrl url = apiUrl::build(segments, query);
    if (!url.isValid()) {
        logger::instance()->warning(logger::classModule(caller), operation + QStringLiteral(": id cannot be sent"));
        return nullptr;
    }
    auto request = std::make_unique<networkRequest>(verb, QNetworkRequest(url), body);
    for (auto value = values.cbegin(); value != values.cend(); ++value)
        request->setValue(value.key(), value.value());
    // Taken before the move below empties the pointer, since the handler and the caller still need
    // the request.
    networkRequest* sent = request.get();
    // Connected before sending so that no reply can come too early; the handler is copied into the
    // lambda.
    if (onReply)
        QObject::connect(sent, &networkRequest::finished, caller, [sent, onReply] { onReply(*sent); });
    rest->send(std::move(request));
    return sent;
}

} // namespace zuv
