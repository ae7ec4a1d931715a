/*
 * Carries call events from the softphone to the headset client and headset buttons back to the
 * softphone. The user's audio preferences are taken once the connection is up, and the enabled
 * family is worked out from them again after each preference change or attach report. Attach
 * states are kept per family; together with the preferences they decide whether a headset counts
 * as connected and whose dial requests are followed. A selected call is activated on the headsets
 * at once, or when its SIP call id arrives.
 */
#include "sip/headsetsmanager.h"

#include "base/authstatus.h"
#include "base/list.h"
#include "base/listitem.h"
#include "base/logger.h"
#include "base/utility.h"
#include "backend/auth.h"
#include "backend/connectionmanager.h"
#include "settings/audio.h"
#include "settings/settings.h"
#include "settings/user.h"
#include "sip/callselection.h"
#include "sip/headset.h"
#include "sip/sip.h"

namespace zuv {

namespace {

const QString moduleName = QStringLiteral("class zuv::headsetsManager");

} // namespace

headsetsManager::headsetsManager(settings* settings, connectionManager* connection, auth* login, sip* softphone,
                                 const callSelection& selectedCall, list* calls, const QString& directory,
                                 timeSource* time)
    : m_settings(settings)
    , m_connection(connection)
    , m_sip(softphone)
    , m_selectedCall(selectedCall)
    , m_calls(calls)
    , m_headset(std::make_unique<headset>(directory, time))
{
    connect(m_settings, &settings::selectedUserLocalChanged, this, &headsetsManager::localUserSelected,
            Qt::QueuedConnection);
    // The user may be selected and connected already, in which case no signal would follow. If it
    // is too early, this call does nothing and the user change or the sign-in brings it back.
    // m_headset must exist by now, as taking the preferences calls enableHeadset.
    localUserSelected();
    connect(login, &auth::statusChanged, this, [this, login] {
        if (login->status() == AuthStatus::Success)
            localUserSelected();
    });
    connectSip();
    connectHeadset();
}

// Defined here because the header only declares headset, and unique_ptr needs the whole type to
// delete it.
headsetsManager::~headsetsManager() = default;

void headsetsManager::connectSip()
{
    // Queued, so the handlers run from the event loop after the softphone's own emit has returned,
    // not in the middle of its work.
    connect(m_sip, &sip::callIncoming, this, &headsetsManager::sipCallIncoming, Qt::QueuedConnection);
    connect(m_sip, &sip::callInitialized, this, &headsetsManager::sipCallInitialized, Qt::QueuedConnection);
    connect(m_sip, &sip::microphoneMuted, this, &headsetsManager::sipMicrophoneMuted, Qt::QueuedConnection);
    connect(m_sip, &sip::microphoneUnmuted, this, &headsetsManager::sipMicrophoneUnmuted, Qt::QueuedConnection);
    connect(m_sip, &sip::callAnswered, this, &headsetsManager::sipCallAnswered, Qt::QueuedConnection);
    connect(m_sip, &sip::callHangup, this, &headsetsManager::sipCallHangup, Qt::QueuedConnection);
}

void headsetsManager::connectHeadset()
{
    headset* h = m_headset.get();
    connect(h, &headset::callAccepted, m_sip, &sip::answer, Qt::QueuedConnection);
    connect(h, &headset::callDisconnected, m_sip, &sip::hangup, Qt::QueuedConnection);
    // Accept, hang up and mute go straight to the softphone, but a dial request passes a slot of
    // this class that checks it first.
    connect(h, &headset::callOriginated, this, &headsetsManager::headsetCallOriginated, Qt::QueuedConnection);
    connect(h, &headset::callMuted, m_sip, &sip::muteMicrophone, Qt::QueuedConnection);
    connect(h, &headset::callUnmuted, m_sip, &sip::unmuteMicrophone, Qt::QueuedConnection);
    connect(h, &headset::log, this, &headsetsManager::log, Qt::QueuedConnection);
    connect(h, &headset::error, this, &headsetsManager::error, Qt::QueuedConnection);
    // Not queued, unlike the others: the attach state is current as soon as the report is raised,
    // so a dial request that follows it is checked against the new state.
    connect(h, &headset::headsetConnected, this, [this](HeadsetType::Enum type, const QString&) {
        setAttached(type, true, QStringLiteral("headset connected: "));
    });
    connect(h, &headset::headsetRemoved, this, [this](HeadsetType::Enum type, const QString&) {
        setAttached(type, false, QStringLiteral("headset removed: "));
    });
}

void headsetsManager::startBridges()
{
    m_headset->startBridges();
}

bool headsetsManager::isHeadsetConnected() const
{
    // With Poly chosen and only a Jabra headset attached the result is false; with the automatic
    // choice it is true. None has no entry in the map and gives false.
    const HeadsetType::Enum chosen = headsetTypeFromPreferences();
    if (chosen == HeadsetType::Automatic)
        return m_attachedTypes.values().contains(true);
    return m_attachedTypes.value(chosen, false);
}

HeadsetType::Enum headsetsManager::headsetTypeFromPreferences() const
{
    zuvPref::user* user = m_settings->selectedUserLocal();
    if (!user)
        return HeadsetType::None;
    // The first preference that is set wins, so with both Jabra and Poly set the result is Jabra.
    // The automatic choice is asked last: a named family goes before it. The Sennheiser preference
    // selects the EPOS family.
    const zuvPref::audio* audio = user->audio();
    if (audio->useSennheiserHeadset())
        return HeadsetType::Epos;
    if (audio->useJabraHeadset())
        return HeadsetType::Jabra;
    if (audio->useYealinkHeadset())
        return HeadsetType::Yealink;
    if (audio->usePolyHeadset())
        return HeadsetType::Poly;
    if (audio->useAutoDetectedHeadset())
        return HeadsetType::Automatic;
    return HeadsetType::None;
}

void headsetsManager::localUserSelected()
{
    // The flag lets the preferences be taken once only; later user changes and sign-ins return
    // here, so the signals are not connected twice.
    if (!m_connection->connected() || m_preferencesHooked)
        return;
    // Set before hookPreferences, because updateHeadsetType reads it and would otherwise choose
    // None.
    m_preferencesHooked = true;
    if (m_settings->selectedUserLocal())
        hookPreferences();
}

void headsetsManager::hookPreferences()
{
    zuvPref::audio* audio = m_settings->selectedUserLocal()->audio();
    // The braced list needs one common type, so a signal added here must have the same signature
    // as the others. Queued, so when one flag is cleared and another set in one go, the choice is
    // read after both.
    for (auto changed : {&zuvPref::audio::useBusylightChanged, &zuvPref::audio::useJabraHeadsetChanged,
                         &zuvPref::audio::useYealinkHeadsetChanged, &zuvPref::audio::usePolyHeadsetChanged,
                         &zuvPref::audio::useSennheiserHeadsetChanged,
                         &zuvPref::audio::useAutoDetectedHeadsetChanged})
        connect(audio, changed, this, &headsetsManager::updateHeadsetType, Qt::QueuedConnection);
    // The connections report only later changes; this takes the values as they are now.
    updateHeadsetType();
}

// An attach report before sign-in lands here too: the families stay
// disabled until the user's preferences are taken.
void headsetsManager::updateHeadsetType()
{
    // Kept as well as passed on, because isDialingFamily judges dial requests by it.
    m_enabledType = m_preferencesHooked ? headsetTypeFromPreferences() : HeadsetType::None;
    m_headset->enableHeadset(m_enabledType);
    // Raised on every run without comparing, so receivers may be told of a value that did not
    // change.
    Q_EMIT isHeadsetConnectedChanged();
}

void headsetsManager::setAttached(HeadsetType::Enum type, bool attached, const QString& description)
{
    logger::instance()->info(moduleName, description + headsetDisplayName(type), QString());
    // Stored before the update, which ends by announcing isHeadsetConnected, whose getter reads
    // this map.
    m_attachedTypes[type] = attached;
    updateHeadsetType();
}

void headsetsManager::selectedCallChanged()
{
    listItem* call = m_selectedCall.item();
    if (!call) {
        // Forgetting the last id lets the same call be activated again when it is selected after a
        // pause with none.
        m_lastActivatedCallId = -1;
        return;
    }
    // A call without its SIP channel yet is activated once the channel comes.
    if (m_selectedCall.sipCallId() == -1)
        connect(call, &listItem::dataChanged, this, &headsetsManager::selectedCallDataChanged, Qt::UniqueConnection);
    else
        activateSelectedCall();
}

// A member function rather than a lambda, since Qt::UniqueConnection does not work with lambdas.
// The id is read from the selection, not from the item that changed, so an item selected earlier
// cannot activate its own call.
void headsetsManager::selectedCallDataChanged()
{
    activateSelectedCall();
}

void headsetsManager::activateSelectedCall()
{
    const int callId = m_selectedCall.sipCallId();
    // dataChanged stays connected, so this runs on every later change of the item. For a call that
    // gets id 7, the runs with -1 return, the first with 7 sends the command, and the next ones
    // with 7 return.
    if (callId == -1 || callId == m_lastActivatedCallId)
        return;
    m_headset->setCallActivate(callId);
    m_lastActivatedCallId = callId;
}

void headsetsManager::log(const QString& text)
{
    logger::instance()->info(moduleName, QStringLiteral("Headset Log"), text);
}

void headsetsManager::error(const QString& text)
{
    logger::instance()->info(moduleName, QStringLiteral("Headset Error"), text);
}

// With several calls a headset cannot tell which one the mute is about.
void headsetsManager::sipMicrophoneMuted(int callId)
{
    if (m_calls->count() == 1)
        m_headset->setCallMicrophoneMute(callId);
}

void headsetsManager::sipMicrophoneUnmuted(int callId)
{
    if (m_calls->count() == 1)
        m_headset->setCallMicrophoneUnmute(callId);
}

void headsetsManager::sipCallIncoming(int callId, int, const QString&, const QString&, const QString&, const QString&)
{
    // With no user selected the headset rings. The ring tone preference names Jabra but decides
    // for whichever families receive the command.
    zuvPref::user* user = m_settings->selectedUserLocal();
    if (!user || user->audio()->playJabraRingTone())
        m_headset->setCallIncoming(callId);
    else
        m_headset->setCallIncomingSilent(callId);
}

void headsetsManager::sipCallInitialized(int callId, int, const QString&)
{
    m_headset->setCallOutgoing(callId);
}

void headsetsManager::sipCallAnswered(int callId, bool isOutgoing)
{
    // An outgoing call is answered by the other side, an incoming one by the user here.
    if (isOutgoing)
        m_headset->setCallRemoteAnswer(callId);
    else
        m_headset->setCallLocalAnswer(callId);
}

void headsetsManager::sipCallHangup(int callId, bool isOutgoing, bool isRejected)
{
    if (isOutgoing)
        isRejected ? m_headset->setCallLocalReject(callId) : m_headset->setCallLocalHangup(callId);
    else
        isRejected ? m_headset->setCallRemoteReject(callId) : m_headset->setCallRemoteHangup(callId);
}

// A bridge is outside input: dial only a plain number, and only from a
// family that is enabled (the bridges of disabled families still report);
// with the automatic choice, from a family with a headset attached.
bool headsetsManager::isDialingFamily(HeadsetType::Enum type) const
{
    if (m_enabledType == HeadsetType::Automatic)
        return m_attachedTypes.value(type, false);
    // A family chosen by name may dial even while no headset is reported as attached: with Jabra
    // chosen, Jabra's requests pass and Poly's are dropped.
    return m_enabledType != HeadsetType::None && type == m_enabledType;
}

void headsetsManager::headsetCallOriginated(HeadsetType::Enum headsetType, const QString& number)
{
    // Both checks must pass before makeCall. The log entry names the family but leaves out the
    // number.
    if (!isDialingFamily(headsetType) || !utility::isPhoneNumber(number)) {
        logger::instance()->info(moduleName, QStringLiteral("Headset dial request dropped"),
                                 headsetDisplayName(headsetType)
                                     + QStringLiteral(": not dialable or not from an enabled headset family"));
        return;
    }
    m_sip->makeCall(number);
}

} // namespace zuv
