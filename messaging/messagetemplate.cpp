#include "messaging/messagetemplate.h"

#include "base/utility.h"

namespace zuv {

void messageTemplate::setName(const QString& value)
{
    if (store(m_name, value))
        Q_EMIT dataChanged();
}

void messageTemplate::setText(const QString& value)
{
    if (store(m_text, value))
        Q_EMIT dataChanged();
}

void messageTemplate::setType(const QString& value)
{
    if (store(m_type, value))
        Q_EMIT dataChanged();
}

QString messageTemplate::displayText() const
{
    return m_name;
}

bool messageTemplate::parseFromJSON(const QJsonObject& object)
{
    const auto text = [&object](const QString& key, QString& field) {
        field = utility::parseStringOrDefault(object, key, field);
    };
    if (object.contains(QLatin1String("id")))
        setId(utility::parseString(object.value(QLatin1String("id"))));
    text(QStringLiteral("name"), m_name);
    text(QStringLiteral("text"), m_text);
    text(QStringLiteral("type"), m_type);
    Q_EMIT dataChanged();
    return true;
}

bool messageTemplate::update(QSharedPointer<listItem> other)
{
    const messageTemplate* source = updateSource<messageTemplate>(other);
    if (!source)
        return false;
    setId(source->id());
    m_name = source->m_name;
    m_text = source->m_text;
    m_type = source->m_type;
    Q_EMIT dataChanged();
    return true;
}

} // namespace zuv
