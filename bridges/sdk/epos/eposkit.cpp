/*
 * Plays an EPOS kit between two sides. The application's commands are recorded, change the list of
 * calls or the mute state and are then shown on the attached headsets; the control's orders change
 * the same state and are reported to the listener. Those reports pass through notify, which posts
 * them to the callback thread, so the listener does not run under the lock. setCall, changeCall
 * and mute share m_calls and m_muted, and showState derives the headsets' lamps from them. start
 * has to set the listener before a report can go out, and stop clears it.
 */
#include "eposkit.h"

#include <algorithm>

namespace zuv {

using dsea::callcontrol::sdk::Device;
using dsea::callcontrol::sdk::ICallControlListener;

namespace {

// The application may announce any number of calls; the kit follows a few.
constexpr qsizetype maxCalls = 32;
// Texts the control hands to the kit.
constexpr qsizetype maxText = 128;

QString text(const std::string& value)
{
    return QString::fromStdString(value);
}

} // namespace

eposKit& eposKit::instance()
{
    // Built on first use; C++ makes this initialisation safe when two threads arrive at once.
    static eposKit kit;
    return kit;
}

eposKit::eposKit()
    : m_standIn(QStringLiteral("epos"))
{
}

void eposKit::created(const dsea::callcontrol::sdk::ApplicationInfo& application)
{
    m_standIn.devices().record(QStringLiteral("CreateCallControlInstance"), text(application.name),
                               text(application.company), text(application.version));
}

void eposKit::start(ICallControlListener* listener)
{
    m_standIn.devices().record(QStringLiteral("start"));
    {
        // The listener is in place before the control opens, since notify drops what it gets while
        // there is none.
        const std::lock_guard lock(m_mutex);
        m_listener = listener;
    }
    // Outside the lock: the control's orders take it on the control's thread.
    m_standIn.start(*this);
    // Taken again because notify reads m_listener and the loop walks m_names, both of which the
    // control's thread may use by now.
    const std::lock_guard lock(m_mutex);
    // A started kit signs in and reports the headsets that are there already.
    notify([](ICallControlListener& started) { started.onLoginStatusChanged(1); });
    // The const view keeps the loop from detaching Qt's implicitly shared map.
    for (const QString& name : std::as_const(m_names))
        announce(name, true);
}

void eposKit::stop()
{
    m_standIn.devices().record(QStringLiteral("stop"));
    // Stopped before the lock is taken, because an order still running on the control's thread may
    // need the lock to finish.
    m_standIn.stop();
    const std::lock_guard lock(m_mutex);
    m_listener = nullptr;
}

void eposKit::outgoingCall(const std::string& callId)
{
    m_standIn.devices().record(QStringLiteral("outgoingCall"), text(callId));
    // There is no dialling state: an outgoing call counts as active at once, so "hangup" and
    // "hold" work on it before callActive arrives.
    setCall(callId, callState::active);
}

void eposKit::incomingCall(const std::string& callId)
{
    m_standIn.devices().record(QStringLiteral("incomingCall"), text(callId));
    setCall(callId, callState::ringing);
}

void eposKit::callActive(const std::string& callId)
{
    m_standIn.devices().record(QStringLiteral("callActive"), text(callId));
    setCall(callId, callState::active);
}

void eposKit::hold(const std::string& callId)
{
    m_standIn.devices().record(QStringLiteral("hold"), text(callId));
    setCall(callId, callState::held);
}

void eposKit::endCall(const std::string& callId)
{
    m_standIn.devices().record(QStringLiteral("endCall"), text(callId));
    // No state means the call is removed from the list.
    setCall(callId, std::nullopt);
}

// Sets the state the application asks for and does not report it back; only the headset's "mute"
// button leads to onMuteChanged.
void eposKit::mute(bool muted)
{
    m_standIn.devices().record(QStringLiteral("mute"), muted);
    const std::lock_guard lock(m_mutex);
    m_muted = muted;
    showState();
}

QString eposKit::attached(int id, const QJsonObject& /*command*/)
{
    const QString name = m_standIn.devices().name(id).left(maxText);
    const std::lock_guard lock(m_mutex);
    // Stored first, because showState goes through m_names: a headset plugged in during a call
    // then shows that call before the listener hears of it.
    m_names.insert(id, name);
    showState();
    announce(name, true);
    return {};
}

QString eposKit::detached(int id)
{
    const std::lock_guard lock(m_mutex);
    // take removes the headset and yields its name in one step, so later showState calls leave
    // this id alone.
    announce(m_names.take(id), false);
    return {};
}

// Returns an empty text when the order was carried out, otherwise the reason it was not. The id is
// not used, as the calls and the mute state are common to all headsets.
QString eposKit::press(int /*id*/, const QString& button, bool value, const QJsonObject& command)
{
    // A button acts when it is pressed, not when it is let go.
    if (!value)
        return {};
    const std::lock_guard lock(m_mutex);
    if (button == QLatin1String("answer"))
        return changeCall(callState::ringing, QStringLiteral("ringing"), &ICallControlListener::onCallAccepted, callState::active);
    if (button == QLatin1String("reject"))
        return changeCall(callState::ringing, QStringLiteral("ringing"), &ICallControlListener::onCallRejected, std::nullopt);
    if (button == QLatin1String("hold"))
        return changeCall(callState::active, QStringLiteral("active"), &ICallControlListener::onCallHeld, callState::held);
    if (button == QLatin1String("resume"))
        return changeCall(callState::held, QStringLiteral("held"), &ICallControlListener::onCallResumed, callState::active);
    if (button == QLatin1String("hangup")) {
        // An active call goes before a held one. With call 1 held and call 2 active, the first
        // hangup ends 2 and the next ends 1; with neither, changeCall answers "no active or held
        // call".
        const callState ending = findCall(callState::active) >= 0 ? callState::active : callState::held;
        return changeCall(ending, QStringLiteral("active or held"), &ICallControlListener::onCallEnded, std::nullopt);
    }
    if (button == QLatin1String("mute")) {
        m_muted = !m_muted;
        showState();
        // The value is copied into the notification, which runs later, when m_muted may have
        // changed again.
        notify([muted = m_muted](ICallControlListener& started) { started.onMuteChanged(muted); });
        return {};
    }
    // Cut to 128 characters; a missing "text" becomes an empty string.
    const std::string detail = command.value(QStringLiteral("text")).toString().left(maxText).toStdString();
    if (button == QLatin1String("offhook")) {
        notify([detail](ICallControlListener& started) { started.onOffHook(detail); });
        return {};
    }
    if (button == QLatin1String("redial")) {
        notify([detail](ICallControlListener& started) { started.onRedial(detail); });
        return {};
    }
    return QStringLiteral("an EPOS headset has no button \"%1\"").arg(button.left(maxText));
}

QString eposKit::key(int /*id*/, const QString& /*key*/)
{
    return QStringLiteral("an EPOS headset has no keypad");
}

// Adds, changes or, without a state, removes the call. At 32 calls a new id is ignored while known
// ids can still change or end; ending an unknown id alters nothing.
void eposKit::setCall(const std::string& callId, std::optional<callState> state)
{
    const QString id = text(callId);
    const std::lock_guard lock(m_mutex);
    const auto found = std::find_if(m_calls.begin(), m_calls.end(), [&id](const call& each) { return each.id == id; });
    if (found == m_calls.end() && state && m_calls.size() < maxCalls)
        m_calls.append({id, *state});
    else if (found != m_calls.end() && state)
        found->state = *state;
    else if (found != m_calls.end())
        m_calls.erase(found);
    showState();
}

// Index of the earliest added call in that state, or -1. The caller must hold m_mutex, and the
// index is good only until the list changes.
qsizetype eposKit::findCall(callState state) const
{
    const auto found = std::find_if(m_calls.cbegin(), m_calls.cend(), [state](const call& each) { return each.state == state; });
    return found == m_calls.cend() ? -1 : found - m_calls.cbegin();
}

// Expects m_mutex to be held, as press does. The state changes before the notification is posted,
// so a command the listener gives in reply meets the new state.
QString eposKit::changeCall(callState from, const QString& missing,
                            void (ICallControlListener::*notification)(const std::string&), std::optional<callState> to)
{
    const qsizetype index = findCall(from);
    if (index < 0)
        return QStringLiteral("no %1 call").arg(missing);
    // Copied out first, because removeAt below destroys the entry.
    const std::string callId = m_calls.at(index).id.toStdString();
    if (to)
        m_calls[index].state = *to;
    else
        m_calls.removeAt(index);
    showState();
    notify([notification, callId](ICallControlListener& started) { (started.*notification)(callId); });
    return {};
}

// A held call keeps the hook up but is not online: one held call gives hook true and online false,
// a lone ringing call only ringer true. The caller holds m_mutex.
void eposKit::showState()
{
    const bool ringing = findCall(callState::ringing) >= 0;
    const bool online = findCall(callState::active) >= 0;
    const bool offHook = online || findCall(callState::held) >= 0;
    kitDevices& devices = m_standIn.devices();
    for (auto it = m_names.cbegin(); it != m_names.cend(); ++it) {
        devices.set(it.key(), QStringLiteral("ringer"), ringing);
        devices.set(it.key(), QStringLiteral("hook"), offHook);
        devices.set(it.key(), QStringLiteral("online"), online);
        devices.set(it.key(), QStringLiteral("mute"), m_muted);
    }
}

// Without a listener the notification is dropped, not kept for a later start. Posting, rather than
// calling here, lets the listener call back into the kit although the caller of notify holds
// m_mutex.
void eposKit::notify(listenerCall notification)
{
    if (m_listener)
        m_standIn.callbacks().post([listener = m_listener, notification] { notification(*listener); });
}

// Both reports of a pair go in one posted call, so no other notification comes between them;
// removal runs in the reverse order of arrival.
void eposKit::announce(const QString& name, bool attached)
{
    const Device device{name.toStdString()};
    if (attached) {
        notify([device](ICallControlListener& started) {
            started.onDeviceAvailable(device);
            started.onDeviceConnected(device);
        });
    } else {
        notify([device](ICallControlListener& started) {
            started.onDeviceDisconnected(device);
            started.onDeviceUnavailable(device);
        });
    }
}

} // namespace zuv
