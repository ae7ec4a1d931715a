#include "messaging/smsmessage.h"

#include "base/utility.h"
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
    m_destinations.append(QSharedPointer<smsDestination>::create(number));
}

bool smsMessage::parseFromJSON(const QJsonObject& object)
{
    const auto text = [&object](const QString& key, QString& field) {
        field = utility::parseStringOrDefault(object, key, field);
    };
    const auto time = [&object](const char* key, QDateTime& field) {
        const QLatin1String name(key);
        if (object.contains(name))
            field = utility::parseDateTime(object.value(name));
    };
    if (object.contains(QLatin1String("id")))
        setId(utility::parseString(object.value(QLatin1String("id"))));
    time("added", m_added);
    time("confirmed", m_confirmed);
    text(QStringLiteral("sender"), m_sender);
    text(QStringLiteral("body"), m_body);
    for (const QJsonValue& element : object.value(QLatin1String("destinations")).toArray()) {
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
    setDeprecated(source->deprecated());
    Q_EMIT dataChanged();
    return true;
}

} // namespace zuv
