/*
 * Carries out one membership action on one queue. invoke resolves the queue, checks the action,
 * checks that the user is a member where the action needs it, and only then sends: a join goes
 * through the queue, the other three through the user's own member entry. Input errors are
 * answered at once, while a sent change is answered from the platform's reply.
 */
#include "ai/tools/queuemembershiptool.h"

#include "ai/tools/toolqueues.h"
#include "ai/tools/toolschema.h"
#include "contactcentre/queue.h"
#include "contactcentre/queuemember.h"

namespace zuv {

namespace {

// These words serve as the schema's choices, the accepted input and part of the error text; the
// description repeats them as plain text and must be kept in step.
const QString membershipActionKey = QStringLiteral("action");
const QString joinAction = QStringLiteral("join");
const QString leaveAction = QStringLiteral("leave");
const QString pauseAction = QStringLiteral("pause");
const QString resumeAction = QStringLiteral("resume");

} // namespace

queueMembershipTool::queueMembershipTool(const assistantToolContext& context, QObject* parent)
    : assistantTool(QStringLiteral("queue_membership"), parent)
    , m_context(context)
{
}

QString queueMembershipTool::description() const
{
    return QStringLiteral(
        "Changes the current user's membership in a queue. Requires `queueName` and `action`: one of `join` (log in "
        "to the queue), `leave` (log out), `pause` or `resume`. Pause/resume/leave require the user to already be a "
        "member. Returns a status object.");
}

QJsonObject queueMembershipTool::parameters() const
{
    return toolSchema::object(
        {{toolQueues::nameKey, toolQueues::nameProperty()},
         {membershipActionKey, toolSchema::choice({joinAction, leaveAction, pauseAction, resumeAction},
                                                  QStringLiteral("Membership action to perform."))}},
        {toolQueues::nameKey, membershipActionKey});
}

void queueMembershipTool::invoke(const QString& callId, const QJsonObject& arguments)
{
    // Lower case makes "Pause" and "PAUSE" equal to the schema's `pause`; the status returns this
    // form.
    const QString action = trimmedText(arguments, membershipActionKey).toLower();
    QString failure;
    const QSharedPointer<queue> found =
        toolQueues::named(m_context, trimmedText(arguments, toolQueues::nameKey), failure);
    if (!found) {
        Q_EMIT failed(callId, failure);
        return;
    }
    if (action != joinAction && action != leaveAction && action != pauseAction && action != resumeAction) {
        Q_EMIT failed(callId, QStringLiteral("Unknown action '%1'").arg(action));
        return;
    }
    const QSharedPointer<queueMember> own = found->ownMember();
    // This also guards the dereference of `own` below; a join is exempt because it does not use
    // the member entry.
    if (action != joinAction && !own) {
        Q_EMIT failed(callId, QStringLiteral("You are not a member of '%1'").arg(found->name()));
        return;
    }
    networkRequest* sent = nullptr;
    // The last branch can stand for resume without a test, since unknown actions were turned away
    // above.
    if (action == joinAction)
        sent = found->sendJoinOwnUser();
    else
        sent = own->sendChange(action == leaveAction   ? queueMember::change::remove
                               : action == pauseAction ? queueMember::change::pause
                                                       : queueMember::change::resume);
    // Done only once the platform took the change; the queue's next event
    // shows it in the views.
    const QString refused = QStringLiteral("Could not %1 '%2'").arg(action, found->name());
    if (!sent) {
        Q_EMIT failed(callId, refused + QStringLiteral(" (not sent)"));
        return;
    }
    // Holds its own copies of the name and the action, so the callback does not need the queue
    // when the reply arrives.
    const QJsonObject status{{QStringLiteral("status"), QStringLiteral("done")},
                             {QStringLiteral("queue"), found->name()},
                             {membershipActionKey, action}};
    answerFrom(callId, sent, refused, [status](networkRequest&) { return status; });
}

} // namespace zuv
