#pragma once

#include "backend/apiurl.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QString>
#include <QStringList>
#include <QVariantHash>

#include <functional>

class QObject;

namespace zuv {

class networkRequest;
class restAPIManager;

// One request of the directory's items on the API base. Every id is one
// encoded path segment, so an id can never reach another resource; one that
// cannot stand as a segment sends nothing.
class directoryRequest
{
public:
    using replyHandler = std::function<void(zuv::networkRequest&)>;

    // Sends the request; onReply runs after a successful reply while caller
    // lives. Nothing is sent, with a warning under the caller's class naming
    // the operation, without a REST manager or an address. Returns the sent
    // request, for a failure handler; null when nothing was sent.
    static zuv::networkRequest* send(const QObject* caller, zuv::restAPIManager* rest, const QString& operation,
                     QNetworkAccessManager::Operation verb, const QStringList& segments, const QByteArray& body = {},
                     const replyHandler& onReply = {}, const zuv::apiUrl::queryItems& query = {},
                     const QVariantHash& values = {});
};

} // namespace zuv
