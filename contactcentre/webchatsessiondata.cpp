/*
 * Four strings describe one form input. The single setters go through assign, which signals when
 * store reports true, while parseFromJSON and update write the fields directly and end in one
 * dataChanged.
 */
#include "contactcentre/webchatsessiondata.h"

#include "calls/jsonrecord.h"

namespace zuv {

webchatSessionData::webchatSessionData() = default;

void webchatSessionData::assign(QString& field, const QString& value)
{
    if (store(field, value))
        Q_EMIT dataChanged();
}

void webchatSessionData::setState(const QString& value) { assign(m_state, value); }
void webchatSessionData::setKey(const QString& value) { assign(m_key, value); }
void webchatSessionData::setValue(const QString& value) { assign(m_value, value); }
void webchatSessionData::setType(const QString& value) { assign(m_type, value); }

void webchatSessionData::setValues(const QString& state, const QString& key, const QString& value,
                                   const QString& type)
{
    m_state = state;
    m_key = key;
    m_value = value;
    m_type = type;
}

bool webchatSessionData::parseFromJSON(const QJsonObject& object)
{
    const jsonRecord record(object, this);
    m_state = record.text("session_state").value_or(QStringLiteral("start"));
    m_key = record.text("input_key").value_or(QString());
    m_value = record.text("input_value").value_or(QString()).trimmed();
    m_type = record.text("input_type").value_or(QStringLiteral("string"));
    // An object with just input_key "email" takes the default state "start" and gets the id
    // "start|email"; with no key the earlier id stays.
    if (!m_state.isEmpty() && !m_key.isEmpty())
        setId(m_state + QLatin1Char('|') + m_key);
    Q_EMIT dataChanged();
    return true;
}

bool webchatSessionData::update(QSharedPointer<zuv::listItem> other)
{
    // A null source ends the update before a field or signal is touched. The id is not copied
    // here, just the four texts.
    const webchatSessionData* source = updateSource<webchatSessionData>(other);
    if (!source)
        return false;
    setValues(source->m_state, source->m_key, source->m_value, source->m_type);
    Q_EMIT dataChanged();
    return true;
}

} // namespace zuv
