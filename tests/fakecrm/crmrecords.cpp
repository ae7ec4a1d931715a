/*
 * Keeps the people in one list and searches it from front to back. parse turns JSON into a new
 * list without touching the stored one, which changes only through set. Lookups return copies, so
 * a result stays valid after the list is replaced. byNumber passes both sides through comparable,
 * so the formatting of a number does not matter.
 */
#include "tests/fakecrm/crmrecords.h"

#include <QRegularExpression>

QString crmRecords::person::name() const
{
    // The pattern drops empty parts before joining, so "Ada" with no last name gives "Ada" without
    // a trailing blank.
    return QStringList{firstName, lastName}.filter(QRegularExpression(".")).join(' ');
}

QJsonObject crmRecords::person::toJson() const
{
    return QJsonObject{{"id", id},       {"firstName", firstName}, {"lastName", lastName}, {"company", company},
                       {"companyId", companyId}, {"email", email}, {"phone", phone},       {"mobile", mobile},
                       {"kind", kind}};
}

QList<crmRecords::person> crmRecords::demoPeople()
{
    return {
        {"101", "Ada", "Lovelace", "Analytical Engines", "501", "ada@engines.example", "+4930555010", "", "contact"},
        {"102", "Charles", "Babbage", "Analytical Engines", "501", "charles@engines.example", "+4930555011",
         "+491701234567", "contact"},
        {"103", "Grace", "Hopper", "Harbour Compilers", "", "grace@compilers.example", "+46701234567", "", "lead"},
        {"104", "Alan", "Turing", "", "", "alan@example.com", "+441612345678", "", "contact"},
    };
}

// One bad entry rejects the whole array, so a caller never gets a partial list.
std::optional<QList<crmRecords::person>> crmRecords::parse(const QJsonArray& array, QString* error)
{
    QList<person> people;
    for (const QJsonValue& value : array) {
        const QJsonObject object = value.toObject();
        // toString gives an empty text for a missing or non-string value, so a numeric id such as
        // 101 is refused below, while "101" passes. A missing kind becomes "contact".
        person entry{object["id"].toString(),        object["firstName"].toString(), object["lastName"].toString(),
                     object["company"].toString(),   object["companyId"].toString(), object["email"].toString(),
                     object["phone"].toString(),     object["mobile"].toString(),
                     object["kind"].toString("contact")};
        if (entry.id.isEmpty() || (entry.kind != "contact" && entry.kind != "lead")) {
            *error = QStringLiteral("each record needs an id and a kind of contact or lead");
            return std::nullopt;
        }
        people.append(entry);
    }
    return people;
}

// For example, "+49 (30) 555-010" becomes "+4930555010".
QString crmRecords::comparable(const QString& number)
{
    QString kept;
    for (const QChar character : number) {
        if (character == '+' || character.isDigit())
            kept.append(character);
    }
    return kept;
}

QJsonArray crmRecords::toJson() const
{
    QJsonArray array;
    for (const person& entry : m_people)
        array.append(entry.toJson());
    return array;
}

QList<crmRecords::person> crmRecords::byNumber(const QString& number, bool partial) const
{
    const QString wanted = comparable(number);
    QList<person> found;
    // Every string contains the empty one, so without this check a partial search for "abc" would
    // return everyone with a number.
    if (wanted.isEmpty())
        return found;
    for (const person& entry : m_people) {
        for (const QString& own : {comparable(entry.phone), comparable(entry.mobile)}) {
            if (!own.isEmpty() && (partial ? own.contains(wanted) : own == wanted)) {
                found.append(entry);
                // Stops after the first hit so that someone whose phone and mobile both match is
                // listed once.
                break;
            }
        }
    }
    return found;
}

std::optional<crmRecords::person> crmRecords::byId(const QString& id) const
{
    for (const person& entry : m_people) {
        if (entry.id == id)
            return entry;
    }
    return std::nullopt;
}

std::optional<crmRecords::person> crmRecords::byCompanyId(const QString& companyId) const
{
    for (const person& entry : m_people) {
        // People without a company have an empty companyId, which an empty search must not match.
        // Colleagues share an id, so the first one stands for the company: "501" gives Ada, not
        // Charles, in the demo list.
        if (!companyId.isEmpty() && entry.companyId == companyId)
            return entry;
    }
    return std::nullopt;
}
