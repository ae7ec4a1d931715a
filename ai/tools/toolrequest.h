#pragma once

#include "backend/apiurl.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QStringList>

namespace zuv {

class networkRequest;
class restAPIManager;

// How a tool asks the platform itself: the address is the API base URL
// with every path segment and query item percent-encoded as one unit, so an
// id or a number from the model can never add a segment or a query item.
// The REST manager owns and deletes the request after its reply.
class toolRequest
{
public:
    // The sent request, for the tool to connect to in the same pass of the
    // event loop; null when nothing was sent (no REST manager, or a segment
    // that cannot stand as one).
    static zuv::networkRequest* send(zuv::restAPIManager* rest, QNetworkAccessManager::Operation operation,
                                     const QStringList& segments, const zuv::apiUrl::queryItems& query = {},
                                     const QByteArray& body = {});
};

} // namespace zuv
