/*
 * Tests each change of a call against the enabled triggers: hang-up first, then ring or start,
 * then answer. Fired events are remembered as the call's key plus a suffix, so a repeated change
 * finds its event already noted. When nothing fires, the silent look-up runs instead, and a call
 * being deleted loses its notes last, after its hang-up was noted.
 */
#include "integrations/calltrigger.h"

#include "base/channelstatus.h"
#include "calls/call.h"
#include "settings/calltriggers.h"

namespace zuv {

callTrigger::callTrigger(keyedBy key)
    : m_keyedBy(key)
{
}

bool callTrigger::onSelectedDevice(const zuv::call& changed, const zuvPref::callTriggers& section)
{
    return section.triggerOnAllPhoneDevices() || changed.onPhoneDevices(section.phoneDevicesIds());
}

bool callTrigger::fireOnce(const QString& eventKey, const lookUp& look)
{
    if (m_fired.contains(eventKey))
        return false;
    look(true);
    m_fired.append(eventKey);
    return true;
}

// The connectors keyed by call id have no result cache: their silent
// look-up runs once per call, noted under the bare key.
void callTrigger::lookSilently(const QString& key, const lookUp& look)
{
    if (m_keyedBy == keyedBy::number) {
        look(false);
        return;
    }
    if (m_fired.contains(key))
        return;
    look(false);
    m_fired.append(key);
}

// Only the keys of exactly this call's key: those of a live call whose
// number merely begins with it stay.
void callTrigger::forgetCall(const QString& key)
{
    // The underscore closes the key: for "12" the prefix "12_" leaves "123_incoming" alone.
    const QString prefix = key + QLatin1Char('_');
    // Walks backwards, so a removal does not shift entries still to be visited.
    for (qsizetype at = m_fired.size() - 1; at >= 0; --at) {
        if (m_fired.at(at) == key || m_fired.at(at).startsWith(prefix))
            m_fired.removeAt(at);
    }
}

void callTrigger::evaluate(zuv::call& changed, const zuvPref::callTriggers* section, const lookUp& look)
{
    if (!section || !section->enabled())
        return;
    const zuv::callContact* party = changed.firstCallContact();
    if (!party || party->number().isEmpty())
        return;
    const QString key = m_keyedBy == keyedBy::number ? party->number() : changed.id();
    const bool onDevice = onSelectedDevice(changed, *section);
    const bool deleting = changed.beingDeleted();
    const bool in = changed.direction() == QLatin1String("IN");
    const bool out = changed.direction() == QLatin1String("OUT");
    bool fired = false;

    // Tried first: when the hang-up opens the record, the ring and start events below are skipped
    // for this change.
    if (onDevice && deleting && section->triggerOnHangupCall())
        fired = fireOnce(key + QStringLiteral("_hangup"), look);
    if (!fired && onDevice && in && section->triggerOnIncomingCall()
        && changed.ringChannels()->rowCount() > 0)
        fired = fireOnce(key + QStringLiteral("_incoming"), look);
    else if (!fired && onDevice && out && section->triggerOnOutgoingCall())
        fired = fireOnce(key + QStringLiteral("_outgoing"), look);

    const zuv::channel* active = changed.activeChannel();
    // The answer events do not depend on fired, so one change can fire both a start and an answer
    // event when both are switched on.
    const bool up = active && active->status() == ChannelStatus::Up;
    bool answerFired = false;
    if (up && onDevice && in && section->triggerOnIncomingCallAnswer())
        answerFired = fireOnce(key + QStringLiteral("_incomingAnswer"), look);
    else if (up && onDevice && out && section->triggerOnOutgoingCallAnswer())
        answerFired = fireOnce(key + QStringLiteral("_outgoingAnswer"), look);
    if (!fired && !answerFired)
        lookSilently(key, look);

    // Has to follow the tests above, which may note new events. With the number as key, this lets
    // the next call from that number fire again.
    if (deleting)
        forgetCall(key);
}

} // namespace zuv
