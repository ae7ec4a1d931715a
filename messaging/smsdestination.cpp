/*
 * Keeps a recipient's number and its list id equal on both ways in, the setter and the JSON
 * parser, and announces the new value through dataChanged.
 */
#include "messaging/smsdestination.h"

#include "calls/jsonrecord.h"

namespace zuv {

smsDestination::smsDestination(const QString& destination)
{
    setDestination(destination);
}

void smsDestination::setDestination(const QString& text)
{
    if (!store(m_destination, text))
        return;
    setId(text);
    Q_EMIT dataChanged();
}

bool smsDestination::parseFromJSON(const QJsonObject& object)
{
    jsonRecord(object, this).readText("destination", m_destination);
    // Taken from the field, not from the object, so the id matches whatever number the item now
    // holds.
    setId(m_destination);
    Q_EMIT dataChanged();
    return true;
}

bool smsDestination::update(QSharedPointer<listItem> other)
{
    if (!updateSource<smsDestination>(other))
        return false;
    Q_EMIT dataChanged();
    return true;
}

} // namespace zuv
