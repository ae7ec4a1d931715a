/*
 * Builds the URL of one web chat REST call, packs an optional JSON body and hands the request to
 * the REST manager. A missing manager or an invalid URL ends the call before a request object is
 * created.
 */
#include "contactcentre/webchatrequest.h"

#include "backend/networkrequest.h"
#include "backend/restapimanager.h"
#include "base/logger.h"

#include <QJsonDocument>
#include <QNetworkRequest>
#include <QUrl>

#include <memory>

namespace zuv {

networkRequest* webchatRequest::send(const QString& module, const QString& description, restAPIManager* rest,
                                     QNetworkAccessManager::Operation verb, const QStringList& segments,
                                     const apiUrl::queryItems& query, const std::optional<QJsonObject>& json)
{
    if (!rest) {
        logger::instance()->warning(module, description + QStringLiteral("no network manager]"));
        return nullptr;
    }
    const QUrl url = apiUrl::build(segments, query);
    if (!url.isValid()) {
        logger::instance()->warning(module, description + QStringLiteral("id cannot be sent]"));
        return nullptr;
    }
    logger::instance()->debug(module, description + url.toString() + QLatin1Char(']'));
    const QByteArray body = json ? QJsonDocument(*json).toJson(QJsonDocument::Compact) : QByteArray();
    auto request = std::make_unique<networkRequest>(verb, QNetworkRequest(url), body);
    if (json)
        request->setRawHeader("Content-Type", "application/json");
    // The pointer is taken before the move, which leaves request empty. From then on the caller
    // only borrows the object, since its ownership has been passed on.
    networkRequest* sent = request.get();
    rest->send(std::move(request));
    return sent;
}

} // namespace zuv
