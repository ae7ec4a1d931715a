/*
 * Turns path segments and query items into one platform request and hands it to the REST manager,
 * leaving the caller a pointer it does not own.
 */
#include "ai/tools/toolrequest.h"

#include "backend/networkrequest.h"
#include "backend/restapimanager.h"

#include <memory>

namespace zuv {

networkRequest* toolRequest::send(restAPIManager* rest, QNetworkAccessManager::Operation operation,
                                  const QStringList& segments, const apiUrl::queryItems& query, const QByteArray& body)
{
    const QUrl url = apiUrl::build(segments, query);
    if (!rest || !url.isValid())
        return nullptr;
    auto request = std::make_unique<networkRequest>(operation, QNetworkRequest(url), body);
    // The raw pointer is taken before the move, since request is null afterwards.
    networkRequest* sent = request.get();
    rest->send(std::move(request));
    return sent;
}

} // namespace zuv
