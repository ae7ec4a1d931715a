#pragma once

#include <QHttpServerResponse>
#include <QJsonObject>
#include <QString>

// The answers of the fake services' admin interfaces: {"ok": true}, or
// {"error": ...} with status 400.
namespace adminReply {

inline QHttpServerResponse done()
{
    return QHttpServerResponse(QJsonObject{{"ok", true}});
}

inline QHttpServerResponse failed(const QString& error)
{
    return QHttpServerResponse(QJsonObject{{"error", error}}, QHttpServerResponse::StatusCode::BadRequest);
}

inline QHttpServerResponse outcome(bool ok, const QString& error)
{
    return ok ? done() : failed(error);
}

} // namespace adminReply
