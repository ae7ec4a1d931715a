/*
 * Builds addresses and JSON requests for model services and reads the model ids from their
 * replies, without keeping state.
 */
#include "ai/llmwire.h"

#include <QJsonArray>

namespace zuv {

QUrl llmWire::address(const QString& baseUrl, const QString& path)
{
    QString url = baseUrl;
    // One closing slash goes, as the path brings its own: a base ending in "/v1/" with the path
    // "/models" ends in "/v1/models".
    if (url.endsWith('/'))
        url.chop(1);
    return QUrl(url + path);
}

QNetworkRequest llmWire::bearerRequest(const QUrl& url, const QString& apiKey)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    if (!apiKey.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + apiKey.toUtf8());
    return request;
}

QStringList llmWire::modelIds(const QJsonObject& reply)
{
    QStringList models;
    // A missing "data", or one that is not an array, gives an empty list.
    for (const QJsonValue& entry : reply.value(QLatin1String("data")).toArray()) {
        const QJsonObject object = entry.toObject();
        if (object.contains(QLatin1String("id")))
            models.append(object.value(QLatin1String("id")).toString());
    }
    return models;
}

} // namespace zuv
