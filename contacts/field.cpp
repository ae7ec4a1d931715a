/*
 * Holds one directory field's texts, fills them from a JSON record or from another field, and
 * turns an e-mail value into a link. The setters share setText, which signals only when store
 * returns true. Parsing and updating write the members directly and emit dataChanged at their end,
 * whether or not a text differs, so listeners find all the texts already in place.
 */
#include "contacts/field.h"

#include "calls/jsonrecord.h"

#include <QRegularExpression>

namespace zuv {

field::field(const directoryContext* /*context*/)
{
}

void field::setText(QString& member, const QString& value)
{
    if (store(member, value))
        Q_EMIT dataChanged();
}

void field::setValue(const QString& value) { setText(m_value, value); }
void field::setType(const QString& value) { setText(m_type, value); }
void field::setLabel(const QString& value) { setText(m_label, value); }

QUrl field::mailtoUrlOf(const QString& address)
{
    // The local part as mail accepts it unquoted; a domain of letters,
    // digits and hyphens in dot-separated labels.
    static const QRegularExpression form(
        QStringLiteral(R"(^[\p{L}\p{N}!#$%&'*+/=?^_`{|}~.-]{1,64}@[\p{L}\p{N}-]+(\.[\p{L}\p{N}-]+)*$)"),
        QRegularExpression::UseUnicodePropertiesOption);
    // Counted in UTF-16 units and tested first, so the pattern never runs over a longer text.
    constexpr qsizetype longestAddress = 254;
    if (address.size() > longestAddress || !form.match(address).hasMatch())
        return {};
    // The pattern lets "?", "&" and "%" into the local part, and these have a meaning in a link:
    // "a?b" must become "a%3Fb" to stay part of the address.
    return QUrl::fromEncoded("mailto:" + QUrl::toPercentEncoding(address, "@"), QUrl::StrictMode);
}

QString field::displayText() const
{
    return m_value;
}

bool field::parseFromJSON(const QJsonObject& object)
{
    const jsonRecord record(object, this);
    if (const auto id = record.text("id"))
        setId(*id);
    record.readText("field", m_value);
    record.readText("label", m_label);
    record.readText("type", m_type);
    // The suffix keeps a user and a contact with the same number apart: 42 becomes "42_user" or
    // "42_contact".
    if (const auto user = record.text("pbx_user_id"))
        m_ownerListId = *user + QStringLiteral("_user");
    else if (const auto contact = record.text("pbx_contact_id"))
        m_ownerListId = *contact + QStringLiteral("_contact");
    Q_EMIT dataChanged();
    return true;
}

field::values field::read(const QJsonObject& object)
{
    // No field exists here, so the record gets the class's meta object in place of an instance.
    const jsonRecord record(object, staticMetaObject);
    values read;
    record.readText("id", read.id);
    record.readText("field", read.value);
    record.readText("type", read.type);
    return read;
}

bool field::update(QSharedPointer<zuv::listItem> other)
{
    // A source that updateSource does not accept leaves this field untouched and sends no signal.
    const field* source = updateSource<field>(other);
    if (!source)
        return false;
    setDeprecated(source->deprecated());
    setId(source->id());
    m_value = source->m_value;
    m_label = source->m_label;
    m_type = source->m_type;
    m_ownerListId = source->m_ownerListId;
    Q_EMIT dataChanged();
    return true;
}

bool field::matches(const QString& word) const
{
    // Finds the word anywhere, so "23" matches "01234".
    return m_value.contains(word, Qt::CaseInsensitive);
}

} // namespace zuv
