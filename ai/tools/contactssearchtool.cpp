/*
 * Answers a name or number search from the directory list already held in memory, with no request
 * to the platform. invoke cleans the query, walks the list from the top and answers within the
 * same call, with a row for each match until the limit is reached.
 */
#include "ai/tools/contactssearchtool.h"

#include "ai/tools/toolschema.h"
#include "base/list.h"
#include "contacts/contact.h"
#include "contacts/contactsmodel.h"
#include "contacts/directoryfeature.h"

namespace zuv {

namespace {

// The tool's description tells the model "max 25" in words of its own, so the two have to change
// together.
constexpr int mostContacts = 25;
// Longer than any name, number or extension worth looking for.
constexpr int longestQuery = 200;

} // namespace

contactsSearchTool::contactsSearchTool(const assistantToolContext& context, QObject* parent)
    : assistantTool(QStringLiteral("contacts_search"), parent)
    , m_context(context)
{
}

QString contactsSearchTool::description() const
{
    return QStringLiteral(
        "Searches the user's contacts by name, number or extension. Requires a `query` argument (a name fragment or "
        "digits). Returns a JSON array (max 25) of objects with fields: `name`, `surname`, `extension`, `number` "
        "(first number) and `department`. Use this to look up who a contact is or to find someone's "
        "number/extension.");
}

QJsonObject contactsSearchTool::parameters() const
{
    return toolSchema::object(
        {{QStringLiteral("query"), toolSchema::property(QStringLiteral("string"),
                                                        QStringLiteral("Name fragment, number or extension to search "
                                                                       "for."))}},
        {QStringLiteral("query")});
}

void contactsSearchTool::invoke(const QString& callId, const QJsonObject& arguments)
{
    // Trimming comes before the cut, so leading blanks do not use up the 200 characters, and a
    // query of blanks alone counts as missing.
    const QString query = trimmedText(arguments, QStringLiteral("query")).left(longestQuery);
    if (query.isEmpty()) {
        failMissing(callId, QStringLiteral("query"));
        return;
    }
    QJsonArray found;
    const list* directory = m_context.directory ? &m_context.directory->contactsModel()->directory() : nullptr;
    // Without a directory the loop does not run and the answer is an empty array, not a failure.
    // Rows are taken in list order, so matches after the twenty-fifth are left out without a note.
    for (int row = 0; directory && row < directory->count() && found.size() < mostContacts; ++row) {
        const auto* entry = qobject_cast<const contact*>(directory->itemAt(row));
        // Entries that are not contacts cast to null and are passed over; for the rest, a match on
        // either the search text or a number is enough.
        if (!entry || !(entry->matchesSearchText(query) || entry->hasNumber(query)))
            continue;
        found.append(QJsonObject{{QStringLiteral("name"), entry->name()},
                                 {QStringLiteral("surname"), entry->surname()},
                                 {QStringLiteral("extension"), entry->extension()},
                                 {QStringLiteral("number"), entry->firstNumber()},
                                 {QStringLiteral("department"), entry->department()}});
    }
    finishWith(callId, found);
}

} // namespace zuv
