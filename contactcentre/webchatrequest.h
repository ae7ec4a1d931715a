#pragma once

#include "backend/apiurl.h"

#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QString>
#include <QStringList>

#include <optional>

namespace zuv {

class networkRequest;
class restAPIManager;

// One REST request of the web chat items on the API base. Every id is one
// encoded path segment, so an id from the platform can never reach another
// resource.
class webchatRequest
{
public:
    // Logs description, the URL and "]" at debug level under module, then
    // sends. A JSON body goes compact with the content type
    // "application/json"; without one the body is empty. Returns the sent
    // request for the caller's handlers; null, with a warning, when nothing
    // could be sent (no REST manager, an id that cannot stand as a segment).
    static zuv::networkRequest* send(const QString& module, const QString& description,
                                     zuv::restAPIManager* rest, QNetworkAccessManager::Operation verb,
                                     const QStringList& segments, const zuv::apiUrl::queryItems& query = {},
                                     const std::optional<QJsonObject>& json = std::nullopt);
};

} // namespace zuv
