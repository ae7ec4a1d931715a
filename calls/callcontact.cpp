/*
 * Keeps the name, number and directory entry of a call's remote party in step with back-end
 * records. A JSON object is first read into a record, which then reaches the item by one of two
 * paths: readRecord lets an absent key keep the present value, while takeRecord lets it clear the
 * value. Both look the entry up through the context and emit dataChanged, takeRecord only after a
 * real change.
 */
#include "calls/callcontact.h"

#include "calls/callscontext.h"
#include "calls/jsonrecord.h"

#include <QVariant>

namespace zuv {

// A null context is swapped for the shared empty one, so findContact can use m_context without a
// check.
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

callContact::record callContact::record::read(const QJsonObject& object)
{
    const jsonRecord json(object, callContact::staticMetaObject);
    record party{json.text("name"), json.text("number"), QString()};
    // The directory's list ids; a user id wins over a contact id. An empty
    // or null id names nobody.
    if (const std::optional<QString> id = json.text("pbx_contact_id"); id && !id->isEmpty())
        party.directoryId = *id + QStringLiteral("_contact");
    // Read second so that it overwrites the contact id: contact "17" with user "5" gives "5_user".
    if (const std::optional<QString> id = json.text("pbx_user_id"); id && !id->isEmpty())
        party.directoryId = *id + QStringLiteral("_user");
    return party;
}

bool callContact::parseFromJSON(const QJsonObject& object)
{
    readRecord(record::read(object));
    return true;
}

// Case is ignored but the whole name has to match: "Ringback" with number "200" becomes "Ringback
// 200", which no longer matches and so is not extended twice.
QString callContact::shownName(const QString& name, const QString& number)
{
    return name.compare(QLatin1String("ringback"), Qt::CaseInsensitive) == 0 ? name + QLatin1Char(' ') + number
                                                                              : name;
}

std::optional<QSharedPointer<directoryEntry>> callContact::findContact(const record& party,
                                                                       const QString& number) const
{
    if (!party.directoryId.isEmpty())
        return m_context->contactById(party.directoryId);
    if (!number.isEmpty())
        return m_context->contactByNumber(number);
    return std::nullopt;
}

// The number is settled first because both the shown name and the look-up use it. When the record
// names neither id nor number, the entry found earlier stays.
void callContact::readRecord(const record& party)
{
    m_number = party.number.value_or(m_number);
    m_name = shownName(party.name.value_or(m_name), m_number);
    if (const auto found = findContact(party, m_number))
        m_contact = *found;
    Q_EMIT dataChanged();
}

bool callContact::takeRecord(const record& party)
{
    const QString number = party.number.value_or(QString());
    // Joined with |= and not ||, so that each store runs even after an earlier one reported a
    // change.
    bool changed = store(m_number, number);
    changed |= store(m_name, shownName(party.name.value_or(QString()), number));
    changed |= store(m_contact, findContact(party, number).value_or(nullptr));
    setDeprecated(false);
    if (changed)
        Q_EMIT dataChanged();
    return changed;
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
