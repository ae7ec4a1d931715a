/*
 * Fills a sent message from the platform's JSON and merges a second copy of it into the one
 * already held. Both paths write the fields directly and emit dataChanged once at the end, while a
 * setter emits only when store() returns true.
 */
#include "messaging/smsmessage.h"

#include "calls/jsonrecord.h"
#include "messaging/smsdestination.h"

#include <QJsonArray>

namespace zuv {

void smsMessage::setAdded(const QDateTime& value)
{
    if (store(m_added, value))
        Q_EMIT dataChanged();
}

void smsMessage::setSender(const QString& value)
{
    if (store(m_sender, value))
        Q_EMIT dataChanged();
}

void smsMessage::setBody(const QString& value)
{
    if (store(m_body, value))
        Q_EMIT dataChanged();
}

void smsMessage::addDestination(const QString& number)
{
    // Emits no dataChanged: the property hands out the same list object for the life of the
    // message.
    m_destinations.append(QSharedPointer<smsDestination>::create(number));
}

bool smsMessage::parseFromJSON(const QJsonObject& object)
{
    const jsonRecord record(object, this);
    if (const std::optional<QString> id = record.text("id"))
        setId(*id);
    record.readDateTime("added", m_added);
    record.readDateTime("confirmed", m_confirmed);
    record.readText("sender", m_sender);
    record.readText("body", m_body);
    for (const QJsonValue& element : record.array("destinations")) {
        auto destination = QSharedPointer<smsDestination>::create();
        destination->parseFromJSON(element.toObject());
        m_destinations.append(destination);
    }
    Q_EMIT dataChanged();
    return true;
}

bool smsMessage::update(QSharedPointer<listItem> other)
{
    const smsMessage* source = updateSource<smsMessage>(other);
    if (!source)
        return false;
    // What counts as known depends on the field: a valid date or a non-empty text.
    const auto take = [](auto& field, const auto& value, bool known) {
        if (known)
            field = value;
    };
    if (!source->id().isEmpty())
        setId(source->id());
    take(m_added, source->m_added, source->m_added.isValid());
    take(m_confirmed, source->m_confirmed, source->m_confirmed.isValid());
    take(m_sender, source->m_sender, !source->m_sender.isEmpty());
    take(m_body, source->m_body, !source->m_body.isEmpty());
    // Copied without such a test, so an update can clear the flag as well as set it.
    setDeprecated(source->deprecated());
    Q_EMIT dataChanged();
    return true;
}

} // namespace zuv
