/*
 * Runs the part shared by the tools that change the own user's profile: a derived tool makes the
 * change in apply, while invoke checks the input before it and answers after it. The outcome comes
 * back as a change record, which invoke reads in a fixed order: the failure first, then a missing
 * request, and the target last.
 */
#include "ai/tools/profilechangetool.h"

#include "ai/tools/toolschema.h"
#include "contacts/contact.h"
#include "contacts/directoryfeature.h"
#include "contacts/profile.h"

namespace zuv {

namespace {

const QString profileIdKey = QStringLiteral("profileId");

} // namespace

profileChangeTool::profileChangeTool(const QString& name, const assistantToolContext& context, QObject* parent)
    : assistantTool(name, parent)
    , m_context(context)
{
}

QJsonObject profileChangeTool::parameters() const
{
    return toolSchema::object({{profileIdKey, toolSchema::property(QStringLiteral("string"), profileIdDescription())}},
                              {profileIdKey});
}

// The text must not be empty, because invoke takes an empty failure to mean that the change went
// ahead.
profileChangeTool::change profileChangeTool::failedWith(const QString& failure)
{
    change outcome;
    outcome.failure = failure;
    return outcome;
}

// A null request is allowed and is answered with the refused text plus " (not sent)"; with a
// request the target must be set, since invoke reads its id and name.
profileChangeTool::change profileChangeTool::sentFor(const QSharedPointer<profile>& target, networkRequest* sent,
                                                     const QString& refused)
{
    change outcome;
    outcome.target = target;
    outcome.sent = sent;
    outcome.refused = refused;
    return outcome;
}

void profileChangeTool::invoke(const QString& callId, const QJsonObject& arguments)
{
    const QString profileId = trimmedText(arguments, profileIdKey);
    if (profileId.isEmpty()) {
        Q_EMIT failed(callId, QStringLiteral("Missing or empty required argument 'profileId'"));
        return;
    }
    const contact* ownUser = m_context.directory ? m_context.directory->ownUser() : nullptr;
    if (!ownUser) {
        Q_EMIT failed(callId, QStringLiteral("The current user is not loaded yet"));
        return;
    }
    const change done = apply(*ownUser, profileId);
    if (!done.failure.isEmpty()) {
        Q_EMIT failed(callId, done.failure);
        return;
    }
    if (!done.sent) {
        Q_EMIT failed(callId, done.refused + QStringLiteral(" (not sent)"));
        return;
    }
    // Read now and captured by value, so the answer names the profile as it was when the change
    // was sent.
    const QJsonObject status{{QStringLiteral("status"), QStringLiteral("done")},
                             {profileIdKey, done.target->id()},
                             {QStringLiteral("profileName"), done.target->name()}};
    answerFrom(callId, done.sent, done.refused, [status](networkRequest&) { return status; });
}

} // namespace zuv
