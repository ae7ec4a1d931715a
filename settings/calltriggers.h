#pragma once

#include "settings/settingsitem.h"

#include <QStringList>

#include <array>

namespace zuvPref {

// The call events on which a call automation or a CRM connector acts by
// itself, and the phone devices whose calls it watches. Every property
// announces a real change through dataChanged.
class callTriggers : public zuvPref::settingsItem
{
    Q_OBJECT
    // Act when an incoming call comes in.
    Q_PROPERTY(bool triggerOnIncomingCall READ triggerOnIncomingCall WRITE setTriggerOnIncomingCall NOTIFY dataChanged)
    // Act when an outgoing call is placed.
    Q_PROPERTY(bool triggerOnOutgoingCall READ triggerOnOutgoingCall WRITE setTriggerOnOutgoingCall NOTIFY dataChanged)
    // Act when an incoming call is answered.
    Q_PROPERTY(bool triggerOnIncomingCallAnswer READ triggerOnIncomingCallAnswer WRITE setTriggerOnIncomingCallAnswer NOTIFY dataChanged)
    // Act when an outgoing call is answered.
    Q_PROPERTY(bool triggerOnOutgoingCallAnswer READ triggerOnOutgoingCallAnswer WRITE setTriggerOnOutgoingCallAnswer NOTIFY dataChanged)
    // Act when the call ends.
    Q_PROPERTY(bool triggerOnHangupCall READ triggerOnHangupCall WRITE setTriggerOnHangupCall NOTIFY dataChanged)
    // Act on calls of every phone device of the user; otherwise only on
    // those of phoneDevicesIds. (Each class declares phoneDevicesIds itself:
    // automations change it only through the invokables.)
    Q_PROPERTY(bool triggerOnAllPhoneDevices READ triggerOnAllPhoneDevices WRITE setTriggerOnAllPhoneDevices NOTIFY dataChanged)

public:
    bool triggerOnIncomingCall() const { return m_triggerOnIncomingCall; }
    void setTriggerOnIncomingCall(bool value);
    bool triggerOnOutgoingCall() const { return m_triggerOnOutgoingCall; }
    void setTriggerOnOutgoingCall(bool value);
    bool triggerOnIncomingCallAnswer() const { return m_triggerOnIncomingCallAnswer; }
    void setTriggerOnIncomingCallAnswer(bool value);
    bool triggerOnOutgoingCallAnswer() const { return m_triggerOnOutgoingCallAnswer; }
    void setTriggerOnOutgoingCallAnswer(bool value);
    bool triggerOnHangupCall() const { return m_triggerOnHangupCall; }
    void setTriggerOnHangupCall(bool value);
    bool triggerOnAllPhoneDevices() const { return m_triggerOnAllPhoneDevices; }
    void setTriggerOnAllPhoneDevices(bool value);

    // Ids of the phone devices watched while triggerOnAllPhoneDevices is false.
    QStringList phoneDevicesIds() const { return m_phoneDevicesIds; }

    // Appends the id unless an equal entry (exact, case-sensitive) is there.
    Q_INVOKABLE void addPhoneDeviceId(const QString& value);
    // Removes every entry equal to the id.
    Q_INVOKABLE void removePhoneDeviceId(const QString& value);
    // True when an entry equals the id exactly.
    Q_INVOKABLE bool containsPhoneDeviceId(const QString& value) const;

protected:
    // One of the five event switches: its key in the settings files, its key
    // in the platform's CRM records and its accessors.
    struct eventSwitch
    {
        const char* fileKey;
        const char* recordKey;
        bool (callTriggers::*get)() const;
        void (callTriggers::*set)(bool);
    };
    static const std::array<eventSwitch, 5>& eventSwitches();

    explicit callTriggers(bool allPhoneDevices);

    // Replaces the device list; dataChanged only when the list differs.
    void replacePhoneDevicesIds(const QStringList& ids);
    // The five event switches, triggerOnAllPhoneDevices and the device list
    // of a settings-file object, for the keys present; call with signals blocked.
    void readTriggers(const QJsonObject& object);
    // Writes those keys into a settings-file object.
    void writeTriggers(QJsonObject& object) const;
    // Takes the switches and the device list of another section, without signals.
    void copyTriggers(const callTriggers& other);

private:
    bool m_triggerOnIncomingCall = false;
    bool m_triggerOnOutgoingCall = false;
    bool m_triggerOnIncomingCallAnswer = false;
    bool m_triggerOnOutgoingCallAnswer = false;
    bool m_triggerOnHangupCall = false;
    bool m_triggerOnAllPhoneDevices;
    QStringList m_phoneDevicesIds;
};

} // namespace zuvPref
