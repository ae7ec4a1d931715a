#pragma once

#include "base/channelstatus.h"
#include "calls/call.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSharedPointer>

// Platform call records for the stand-in, and the kept call by GUID.

inline QSharedPointer<zuv::call> findCall(const zuv::list& calls, const QString& guid)
{
    return zuv::call::findInList(calls, guid, {}, {}, -1);
}

// One leg of the user's on a phone device.
inline QJsonObject leg(const QString& id, int state, const QString& device = QStringLiteral("desk-1"))
{
    return {{"id", id}, {"state", state}, {"answer", 1}, {"pbx_account_id", device}};
}

// A call with these legs and one remote party.
inline QJsonObject callWith(const QJsonArray& legs, const QString& direction = QStringLiteral("IN"))
{
    return {{"direction", direction},
            {"local", legs},
            {"remote", QJsonArray{QJsonObject{{"name", "Ada"}, {"number", "0701"}}}}};
}

inline QJsonObject with(QJsonObject record, const QString& key, const QJsonValue& value)
{
    record.insert(key, value);
    return record;
}
