/*
 * Asks the platform for the own user's profiles and turns the reply into a JSON array for the
 * model. invoke sends the request once the own user is loaded; entries runs on the reply, marks
 * the profile in effect and adds unknown profiles to the directory's shared list. The tool thus
 * has a side effect: the client's own list can grow.
 */
#include "ai/tools/profileslisttool.h"

#include "ai/tools/toolschema.h"
#include "backend/networkrequest.h"
#include "contacts/contact.h"
#include "contacts/directoryfeature.h"
#include "contacts/profile.h"

#include <QJsonDocument>

namespace zuv {

profilesListTool::profilesListTool(const assistantToolContext& context, QObject* parent)
    : assistantTool(QStringLiteral("profiles_list"), parent)
    , m_context(context)
{
}

QString profilesListTool::description() const
{
    return QStringLiteral(
        "Lists the presence profiles the current user can activate (Lunch, Meeting, Do Not Disturb, …). The names "
        "come from the PBX and differ per customer and language, so never guess them — read them here. Takes no "
        "arguments. Fetches from the server, so the list is complete regardless of what the UI has loaded. Returns a "
        "JSON array of objects with: `profileId`, `profileName`, `system` (machine key, e.g. \"dnd\", empty for "
        "ordinary profiles), `isSelected` (true for the profile currently in effect) and `canSchedule` (true when "
        "the profile can be activated for a time window instead of until further notice). Use it to answer which "
        "profile the user is on, to resolve the user's wording to a `profileId` before activating a profile, and to "
        "find the `profileId` with `isSelected` true that cancel_profile needs.");
}

QJsonObject profilesListTool::parameters() const
{
    return toolSchema::object({});
}

void profilesListTool::invoke(const QString& callId, const QJsonObject& arguments)
{
    Q_UNUSED(arguments)
    const contact* ownUser = m_context.directory ? m_context.directory->ownUser() : nullptr;
    // A user without a base id counts as not loaded, because the request path holds that id
    // between "user" and "profiles".
    if (!ownUser || ownUser->baseId().isEmpty()) {
        Q_EMIT failed(callId, QStringLiteral("The current user is not loaded yet"));
        return;
    }
    answerRequest(callId, m_context.rest, QNetworkAccessManager::GetOperation,
                  {QStringLiteral("user"), ownUser->baseId(), QStringLiteral("profiles")},
                  {{QStringLiteral("limit"), QStringLiteral("200")}}, QStringLiteral("Failed to fetch profiles"),
                  [this](networkRequest& reply) { return entries(reply); });
}

// Read when the reply arrives: the user or the profile in effect may have
// changed meanwhile.
QJsonValue profilesListTool::entries(networkRequest& reply) const
{
    const contact* ownUser = m_context.directory->ownUser();
    const profile* inEffect = ownUser ? ownUser->selectedProfileItem() : nullptr;
    // Stays empty when no profile is in effect, so `isSelected` is false for each profile that has
    // an id.
    const QString selectedId = inEffect ? inEffect->id() : QString();
    zuv::list* known = m_context.directory->profiles();
    QJsonArray result;
    // A reply that is not a JSON object with a `profiles` array reads as an empty array, and the
    // answer is then an empty list.
    const QJsonArray fetched =
        QJsonDocument::fromJson(reply.readAll()).object().value(QStringLiteral("profiles")).toArray();
    for (const QJsonValue& element : fetched) {
        // Held by a shared pointer because the item may outlive this call as a member of the
        // shared list.
        auto entry = QSharedPointer<profile>::create(m_context.directory->itemContext());
        entry->parseFromJSON(element.toObject());
        // A profile the client knows stays as it is; a new one joins the list.
        if (!known->getById(entry->id()))
            known->append(entry);
        // The values come from the item just parsed, even when the list keeps an older one with
        // the same id: if the client knows a profile as "Lunch" and the reply calls it "Break",
        // the answer says "Break" and the list still "Lunch".
        result.append(QJsonObject{{QStringLiteral("profileId"), entry->id()},
                                  {QStringLiteral("profileName"), entry->name()},
                                  {QStringLiteral("system"), entry->system()},
                                  {QStringLiteral("isSelected"), entry->id() == selectedId},
                                  {QStringLiteral("canSchedule"), !entry->apiCalendar().isNull()}});
    }
    return result;
}

} // namespace zuv
