/*
 * Holds the trigger state that call automations build on: five event switches, an all-devices flag
 * and a list of device ids. Public changes go through setters that emit dataChanged only on a real
 * change. Reading and writing JSON walk one table of keys and accessors, so both use the same
 * names, while copying goes field by field. Reading can emit several signals and copying emits
 * none, so a subclass blocks signals around them and then emits dataChanged once, as autom does.
 */
#include "settings/calltriggers.h"

#include "settings/sectionjson.h"

namespace zuvPref {

namespace {

const QString allPhoneDevicesKey = QStringLiteral("triggerOnAllPhoneDevices");
const QString phoneDevicesKey = QStringLiteral("phoneDevicesIds");

} // namespace

// The flag has no default in the class, so each subclass must choose one; autom passes false and
// so starts with no device watched.
callTriggers::callTriggers(bool allPhoneDevices)
    : m_triggerOnAllPhoneDevices(allPhoneDevices)
{
}

const std::array<callTriggers::eventSwitch, 5>& callTriggers::eventSwitches()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. A further switch needs a row here, a larger array size and its own line in
    // copyTriggers.
    static const std::array<eventSwitch, 5> switches = {{
        {"triggerOnIncomingCall", "incoming_call", &callTriggers::triggerOnIncomingCall,
         &callTriggers::setTriggerOnIncomingCall},
        {"triggerOnOutgoingCall", "outgoing_call", &callTriggers::triggerOnOutgoingCall,
         &callTriggers::setTriggerOnOutgoingCall},
        {"triggerOnIncomingCallAnswer", "incoming_call_answered", &callTriggers::triggerOnIncomingCallAnswer,
         &callTriggers::setTriggerOnIncomingCallAnswer},
        {"triggerOnOutgoingCallAnswer", "outgoing_call_answered", &callTriggers::triggerOnOutgoingCallAnswer,
         &callTriggers::setTriggerOnOutgoingCallAnswer},
        {"triggerOnHangupCall", "call_hangup", &callTriggers::triggerOnHangupCall,
         &callTriggers::setTriggerOnHangupCall},
    }};
    return switches;
}

void callTriggers::setTriggerOnIncomingCall(bool value)
{
    if (assignIfChanged(m_triggerOnIncomingCall, value))
        Q_EMIT dataChanged();
}

void callTriggers::setTriggerOnOutgoingCall(bool value)
{
    if (assignIfChanged(m_triggerOnOutgoingCall, value))
        Q_EMIT dataChanged();
}

void callTriggers::setTriggerOnIncomingCallAnswer(bool value)
{
    if (assignIfChanged(m_triggerOnIncomingCallAnswer, value))
        Q_EMIT dataChanged();
}

void callTriggers::setTriggerOnOutgoingCallAnswer(bool value)
{
    if (assignIfChanged(m_triggerOnOutgoingCallAnswer, value))
        Q_EMIT dataChanged();
}

void callTriggers::setTriggerOnHangupCall(bool value)
{
    if (assignIfChanged(m_triggerOnHangupCall, value))
        Q_EMIT dataChanged();
}

void callTriggers::setTriggerOnAllPhoneDevices(bool value)
{
    if (assignIfChanged(m_triggerOnAllPhoneDevices, value))
        Q_EMIT dataChanged();
}

void callTriggers::addPhoneDeviceId(const QString& value)
{
    if (m_phoneDevicesIds.contains(value))
        return;
    m_phoneDevicesIds.append(value);
    Q_EMIT dataChanged();
}

void callTriggers::removePhoneDeviceId(const QString& value)
{
    // replacePhoneDevicesIds does not filter duplicates, so an id may occur twice: removing "7"
    // from "7", "7", "9" leaves "9" and emits one signal.
    if (m_phoneDevicesIds.removeAll(value) > 0)
        Q_EMIT dataChanged();
}

bool callTriggers::containsPhoneDeviceId(const QString& value) const
{
    return m_phoneDevicesIds.contains(value);
}

void callTriggers::replacePhoneDevicesIds(const QStringList& ids)
{
    if (assignIfChanged(m_phoneDevicesIds, ids))
        Q_EMIT dataChanged();
}

void callTriggers::readTriggers(const QJsonObject& object)
{
    for (const eventSwitch& trigger : eventSwitches()) {
        // Starting from the current value means an absent key hands the setter what it already
        // holds, so nothing changes.
        bool value = (this->*trigger.get)();
        sectionJson::readBool(object, QString::fromLatin1(trigger.fileKey), value);
        (this->*trigger.set)(value);
    }
    // These two are filled directly, without a setter, so a change here emits no signal of its
    // own.
    sectionJson::readBool(object, allPhoneDevicesKey, m_triggerOnAllPhoneDevices);
    sectionJson::readTexts(object, phoneDevicesKey, m_phoneDevicesIds);
}

void callTriggers::writeTriggers(QJsonObject& object) const
{
    // False is written too: a left-out key would not reset a switch that is already true when the
    // object is read back.
    for (const eventSwitch& trigger : eventSwitches())
        object.insert(QString::fromLatin1(trigger.fileKey), (this->*trigger.get)());
    object.insert(allPhoneDevicesKey, m_triggerOnAllPhoneDevices);
    object.insert(phoneDevicesKey, sectionJson::encodedTexts(m_phoneDevicesIds));
}

void callTriggers::copyTriggers(const callTriggers& other)
{
    m_triggerOnIncomingCall = other.m_triggerOnIncomingCall;
    m_triggerOnOutgoingCall = other.m_triggerOnOutgoingCall;
    m_triggerOnIncomingCallAnswer = other.m_triggerOnIncomingCallAnswer;
    m_triggerOnOutgoingCallAnswer = other.m_triggerOnOutgoingCallAnswer;
    m_triggerOnHangupCall = other.m_triggerOnHangupCall;
    m_triggerOnAllPhoneDevices = other.m_triggerOnAllPhoneDevices;
    m_phoneDevicesIds = other.m_phoneDevicesIds;
}

} // namespace zuvPref
