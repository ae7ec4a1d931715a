#include "messaging/messagetemplate.h"

#include "calls/jsonrecord.h"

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
    const jsonRecord record(object, this);
    if (const std::optional<QString> id = record.text("id"))
        setId(*id);
    record.readText("name", m_name);
    record.readText("text", m_text);
    record.readText("type", m_type);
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
