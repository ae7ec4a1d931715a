#pragma once

#include <QJsonObject>
#include <QNetworkRequest>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace zuv {

// What the wire formats of several model services have in common.
class llmWire
{
public:
    // The base URL, as a deployment gives it (with or without a closing
    // slash), followed by the path.
    static QUrl address(const QString& baseUrl, const QString& path);
    // A JSON request for the URL, with the key, when there is one, as a
    // bearer token.
    static QNetworkRequest bearerRequest(const QUrl& url, const QString& apiKey);
    // The "id" of every object in the reply's "data" array that has one,
    // in order (an "id" that is not a string gives an empty entry).
    static QStringList modelIds(const QJsonObject& reply);
};

} // namespace zuv
