#include "calls/callcontact.h"

#include "calls/callscontext.h"
#include "calls/jsonrecord.h"

#include <QVariant>

namespace zuv {

callContact::callContact(const callsContext* context)
    : m_context(context ? context : &callsContext::none())
{
}

void callContact::setContact(const QSharedPointer<zuv::directoryEntry>& value)
{
    if (m_contact == value)
        return;
    m_contact = value;
    Q_EMIT dataChanged();
}

void callContact::setName(const QString& value)
{
    if (m_name == value)
        return;
    m_name = value;
    Q_EMIT dataChanged();
}

void callContact::setNumber(const QString& value)
{
    if (m_number == value)
        return;
    m_number = value;
    Q_EMIT dataChanged();
}

QString callContact::displayName() const
{
    return m_contact ? m_contact->fullName() : m_name;
}

bool callContact::parseFromJSON(const QJsonObject& object)
{
    const jsonRecord record(object, this);
    record.readText("name", m_name);
    record.readText("number", m_number);
    if (m_name.compare(QLatin1String("ringback"), Qt::CaseInsensitive) == 0)
        m_name += QLatin1Char(' ') + m_number;

    // The directory's list ids; a user id wins over a contact id. An empty
    // or null id names nobody.
    QString key;
    QString id;
    if (record.readText("pbx_contact_id", id) && !id.isEmpty())
        key = id + QStringLiteral("_contact");
    if (record.readText("pbx_user_id", id) && !id.isEmpty())
        key = id + QStringLiteral("_user");

    if (!key.isEmpty())
        m_contact = m_context->contactById(key);
    else if (!m_number.isEmpty())
        m_contact = m_context->contactByNumber(m_number);
    Q_EMIT dataChanged();
    return true;
}

bool callContact::update(QSharedPointer<zuv::listItem> other)
{
    const callContact* source = updateSource<callContact>(other);
    if (!source)
        return false;
    setDeprecated(source->deprecated());
    m_name = source->m_name;
    m_number = source->m_number;
    m_contact = source->m_contact;
    Q_EMIT dataChanged();
    return true;
}

} // namespace zuv
