/*
 * Runs what happens around a call by itself: the ring or waiting tone, the incoming-call notice
 * and the user's automations. Adoption ties the automations to the call's dataChanged, so each
 * change tests the triggers again, while the end of the call withdraws the notice and runs the
 * hang-up automations. The ids of automations that ran are kept in one set shared by the trigger
 * pass and the hang-up pass, so neither repeats what the other started. State taken over from an
 * earlier item of the same call has to arrive before adoption, and the end comes last.
 */
#include "calls/callbehaviours.h"

#include "base/channelstatus.h"
#include "base/logger.h"
#include "base/notificationorigin.h"
#include "media/tone.h"
#include "calls/call.h"
#include "calls/calltravel.h"
#include "settings/audio.h"
#include "settings/notifications.h"
#include "settings/user.h"

#include <QCoreApplication>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

namespace zuv {

namespace {

// How long the incoming-call notification stays, as the notification view reads it.
constexpr int notificationTimeout = 99999;

} // namespace

// Only stores its arguments: the owner holds this helper as a member and is still being
// constructed here, so nothing may be called on it yet.
callBehaviours::callBehaviours(zuv::call& owner, const zuv::callsContext& context)
    : m_call(owner)
    , m_context(context)
{
}

// Defaulted here, where tone is a complete type, which the unique_ptr needs to delete the player.
callBehaviours::~callBehaviours() = default;

void callBehaviours::adopt()
{
    // A call first seen answered runs no incoming-answer automation.
    if (m_call.activeChannel())
        m_incomingAnswerHandled = true;
    // The unique connection keeps one change from running the automations twice should the call be
    // connected again.
    QObject::connect(&m_call, &listItem::dataChanged, &m_call, &call::triggerAutomations, Qt::UniqueConnection);
    if (!m_adoptedBefore)
        Q_EMIT m_call.adopted();
    // Rings only if isAncestor() is already true, so the call must be marked as kept before this
    // runs.
    handleTones();
}

void callBehaviours::resumeFrom(const QSet<QString>& ranAutomations)
{
    // Must run before adopt(), which reads m_adoptedBefore to decide whether adopted() is emitted.
    m_triggeredAutomations += ranAutomations;
    m_adoptedBefore = true;
}

void callBehaviours::end()
{
    // Set first, so that a dataChanged raised by a receiver of aboutToDelete starts no automations
    // on a call that is going.
    m_beingDeleted = true;
    Q_EMIT m_call.aboutToDelete();
    if (m_incomingNotified)
        withdrawIncomingNotice();
    runHangupAutomations();
    // Emitted last, so the set handed over includes the hang-up automations that just ran.
    Q_EMIT m_call.ended(m_call.callGuid(), m_triggeredAutomations);
}

void callBehaviours::runHangupAutomations()
{
    zuvPref::user* local = m_context.localPreferences();
    if (!local)
        return;
    const zuv::list* automations = local->automations();
    for (int row = 0; row < automations->count(); ++row) {
        const auto automation = automations->getAt(row).objectCast<zuvPref::autom>();
        if (!automation || m_triggeredAutomations.contains(automation->id()))
            continue;
        // An automation that also has another trigger and ran for it, say when the call rang, was
        // skipped above and does not run again at hang-up.
        if (automation->triggerOnHangupCall() && automationMatchesDevices(*automation)) {
            m_triggeredAutomations.insert(automation->id());
            automation->run(automationPlaceholders());
        }
    }
}

QString callBehaviours::notificationId() const
{
    // Showing and withdrawing both build the id here: GUID "ab12" gives "incomingCallab12" for
    // both.
    return QStringLiteral("incomingCall") + m_call.callGuid();
}

void callBehaviours::withdrawIncomingNotice()
{
    m_context.removeNotification(notificationId());
}

void callBehaviours::notifyIncoming()
{
    if (m_incomingNotified || !m_call.hasRingingIncomingChannel())
        return;
    // Whoever looks at the window sees the call there; a later call of this
    // (the window lost focus) still announces it.
    if (m_context.isWindowActive())
        return;
    zuvPref::user* shared = m_context.sharedPreferences();
    if (!shared) {
        logger::instance()->warning(logger::classModule(&m_call),
                                    "notifyIncoming: selected shared user is null, incoming call notification skipped");
        return;
    }
    // Set only after the early returns, so a call skipped because the window was active can still
    // be announced later. With notifications off or no remote party it counts as announced all the
    // same.
    m_incomingNotified = true;
    const zuv::callContact* party = m_call.firstCallContact();
    if (shared->notifications()->incomingCall() && party) {
        const QJsonObject data{
            {"itemId", m_call.callGuid()},
            {"origin", NotificationOrigin::IncomingCall},
            {"headerText", QCoreApplication::translate("QObject", "Incoming call")},
            {"subHeaderText", party->displayName()},
            {"contentText", party->number()},
            {"iconName", "call.svg"},
            {"canAnswer", m_call.hasAnswerableRingingChannel()},
        };
        m_context.showNotification(notificationId(), QStringLiteral("withCall"), notificationTimeout, data);
    }
    Q_EMIT m_call.incomingAnnounced();
}

void callBehaviours::findUserDetailsInCallTravel()
{
    const zuvPref::user* user = m_context.sharedPreferences();
    if (!user) {
        logger::instance()->warning(logger::classModule(&m_call), "findUserDetailsInCallTravel: shared user is null");
        return;
    }
    if (!user->showUserInfoOnAnsweringMissedCall())
        return;
    const zuv::list* steps = m_call.callTravel();
    for (int row = steps->count() - 1; row >= 0; --row) {
        const QSharedPointer<zuv::callTravel> step = steps->getAt(row).objectCast<zuv::callTravel>();
        if (!step || !step->isUserStep())
            continue;
        // Directory entries of colleagues are looked up by this composed id: appId "17" becomes
        // "17_user". A step without an entry is passed over and the search goes on to the step
        // before it.
        const QString listId = step->appId() + QStringLiteral("_user");
        if (const QSharedPointer<directoryEntry> entry = m_context.contactById(listId)) {
            m_call.showUserDetailsOf(entry);
            return;
        }
    }
}

// The caller's name and number go in as values only; the runner keeps each
// a single argument or an encoded URL value.
zuvPref::autom::placeholderList callBehaviours::automationPlaceholders() const
{
    zuvPref::autom::placeholderList values{{QStringLiteral("$(INCOMING_PSTN_NUMBER)"), m_call.did()},
                                           {QStringLiteral("$(INCOMING_DIVERSION_NUMBER)"), m_call.diversion()}};
    // Without a remote party these four placeholders are left out of the list altogether, not
    // added with empty values.
    if (const zuv::callContact* party = m_call.firstCallContact()) {
        const QString number = party->number();
        const QString name = party->name();
        values += {{QStringLiteral("$(REMOTE_NUMBER)"), number},
                   {QStringLiteral("$(REMOTE_NAME)"), name},
                   {QStringLiteral("$(CALLERNUMBER)"), number},
                   {QStringLiteral("$(CALLERNAME)"), name}};
    }
    return values;
}

bool callBehaviours::automationMatchesDevices(const zuvPref::autom& automation) const
{
    return automation.triggerOnAllPhoneDevices() || m_call.onPhoneDevices(automation.phoneDevicesIds());
}

bool callBehaviours::meetsTrigger(const zuvPref::autom& automation) const
{
    if (!automationMatchesDevices(automation))
        return false;
    const bool in = m_call.isInbound();
    const bool out = m_call.isOutbound();
    const bool hasParty = m_call.firstCallContact() != nullptr;
    const zuv::channel* active = m_call.activeChannel();
    if (hasParty && automation.triggerOnIncomingCall() && in && m_call.hasAnswerableRingingChannel() && !active)
        return true;
    // Looks at no leg state, so an outgoing call meets this as soon as a change finds it with a
    // remote party. The two answer triggers below need a leg that is up but no party.
    if (hasParty && automation.triggerOnOutgoingCall() && out)
        return true;
    if (!active || active->status() != ChannelStatus::Up)
        return false;
    // Only the incoming side has a flag. An outgoing call adopted when already answered still runs
    // its answer automations, and the set of ids alone prevents repeats.
    return (automation.triggerOnIncomingCallAnswer() && in && !m_incomingAnswerHandled)
        || (automation.triggerOnOutgoingCallAnswer() && out);
}

void callBehaviours::triggerAutomations()
{
    if (m_beingDeleted)
        return;
    zuvPref::user* local = m_context.localPreferences();
    if (!local) {
        logger::instance()->debug(logger::classModule(&m_call),
                                  "triggerAutomations: no local user, automations not triggered");
        return;
    }
    const zuvPref::autom::placeholderList placeholders = automationPlaceholders();
    const zuv::list* automations = local->automations();
    const zuv::channel* active = m_call.activeChannel();
    // Read before the loop, so it describes the call as this pass found it even if an automation
    // changes the call.
    const bool answeredIncoming = active && active->status() == ChannelStatus::Up && m_call.isInbound();
    for (int row = 0; row < automations->count(); ++row) {
        const auto automation = automations->getAt(row).objectCast<zuvPref::autom>();
        if (!automation || m_triggeredAutomations.contains(automation->id()) || !meetsTrigger(*automation))
            continue;
        // Recorded before the run, so a dataChanged raised while the automation runs cannot start
        // it a second time.
        m_triggeredAutomations.insert(automation->id());
        automation->run(placeholders);
    }
    // Every incoming-answer automation of this pass ran; none runs later.
    if (answeredIncoming)
        m_incomingAnswerHandled = true;
}

void callBehaviours::triggerAutomation(const QString& automationId)
{
    zuvPref::user* local = m_context.localPreferences();
    if (!local) {
        logger::instance()->debug(logger::classModule(&m_call),
                                  "triggerAutomation: no local user, automation not triggered", automationId);
        return;
    }
    // Tests neither trigger nor devices and does not record the id, so a run by hand leaves the
    // automatic run still to come.
    if (const auto automation = local->automations()->getById(automationId).objectCast<zuvPref::autom>())
        automation->run(automationPlaceholders());
}

// Only the kept call rings: the copies parsed to be merged into it stay
// silent, so a snapshot never starts a second player.
void callBehaviours::handleTones()
{
    zuvPref::user* local = m_context.localPreferences();
    if (!local || !m_call.isAncestor() || !m_call.hasAnswerableRingingChannel()) {
        if (m_ringTone)
            m_ringTone->stop();
        return;
    }
    const zuvPref::audio* audio = local->audio();
    // A tone already playing is left alone, so repeated calls do not restart it, and the choice
    // between ring and waiting tone holds until it stops.
    if ((m_ringTone && m_ringTone->isPlaying()) || !(audio->playRingTone() || audio->playWaitingTone()))
        return;
    if (!m_ringTone)
        m_ringTone = std::make_unique<tone>();
    m_ringTone->stop();
    m_ringTone->setVolume(float(audio->ringToneSoundLevel()));
    m_ringTone->setLoopCount(QSoundEffect::Infinite);
    const bool waiting = audio->playWaitingTone() && anotherCallInConversation();
    const QString file = waiting ? audio->waitingToneFile() : audio->ringToneFile();
    // With only the waiting tone enabled, a call rings silently unless another call is in
    // conversation. An empty waiting file also means silence; the ring file does not step in.
    if (file.isEmpty() || !(waiting || audio->playRingTone()))
        return;
    m_ringTone->play(QUrl::fromLocalFile(file).toString(), ringOutput());
}

bool callBehaviours::anotherCallInConversation() const
{
    const zuv::list* calls = m_context.calls();
    if (!calls)
        return false;
    for (int row = 0; row < calls->count(); ++row) {
        const QSharedPointer<call> other = calls->getAt(row).objectCast<call>();
        // Counts by exclusion: any other call that is not on hold and has no leg to answer. Two
        // calls ringing at once therefore do not count for each other, and both use the ring tone.
        if (other && other.data() != &m_call && !other->hasAnswerableRingingChannel() && !other->hold())
            return true;
    }
    return false;
}

QAudioDevice callBehaviours::ringOutput() const
{
    // Looked up again at each start of a tone, so a chosen device that is not connected at that
    // moment falls back to the system's default output.
    const QString chosen = m_context.ringDeviceId();
    if (!chosen.isEmpty()) {
        const QList<QAudioDevice> outputs = QMediaDevices::audioOutputs();
        for (const QAudioDevice& output : outputs) {
            if (QString::fromUtf8(output.id()) == chosen)
                return output;
        }
    }
    return QMediaDevices::defaultAudioOutput();
}

} // namespace zuv
