/*
 * Holds the notification switches and moves them to and from JSON by walking the class's
 * meta-object instead of naming each one. Setters emit their own change signal and not
 * dataChanged; a load blocks those signals and ends with a single dataChanged.
 */
#include "settings/notifications.h"

#include "settings/sectionjson.h"

#include <QMetaProperty>
#include <QSignalBlocker>

namespace zuvPref {

void notifications::setNewVoicemail(bool value)
{
    if (assignIfChanged(m_newVoicemail, value))
        Q_EMIT newVoicemailChanged();
}

void notifications::setNewSharedVoicemail(bool value)
{
    if (assignIfChanged(m_newSharedVoicemail, value))
        Q_EMIT newSharedVoicemailChanged();
}

void notifications::setNewRecording(bool value)
{
    if (assignIfChanged(m_newRecording, value))
        Q_EMIT newRecordingChanged();
}

void notifications::setNewCallInQueue(bool value)
{
    if (assignIfChanged(m_newCallInQueue, value))
        Q_EMIT newCallInQueueChanged();
}

void notifications::setIncomingCall(bool value)
{
    if (assignIfChanged(m_incomingCall, value))
        Q_EMIT incomingCallChanged();
}

void notifications::setMissedCall(bool value)
{
    if (assignIfChanged(m_missedCall, value))
        Q_EMIT missedCallChanged();
}

void notifications::setNewChatMessage(bool value)
{
    if (assignIfChanged(m_newChatMessage, value))
        Q_EMIT newChatMessageChanged();
}

void notifications::setNewWebchatMessage(bool value)
{
    if (assignIfChanged(m_newWebchatMessage, value))
        Q_EMIT newWebchatMessageChanged();
}

void notifications::setNewWebchatQueueSession(bool value)
{
    if (assignIfChanged(m_newWebchatQueueSession, value))
        Q_EMIT newWebchatQueueSessionChanged();
}

void notifications::setCallersWaiting(bool value)
{
    if (assignIfChanged(m_callersWaiting, value))
        Q_EMIT callersWaitingChanged();
}

void notifications::setPlaySoundOnNewChatMessage(bool value)
{
    if (assignIfChanged(m_playSoundOnNewChatMessage, value))
        Q_EMIT playSoundOnNewChatMessageChanged();
}

void notifications::setAudioDevicesChanges(bool value)
{
    if (assignIfChanged(m_audioDevicesChanges, value))
        Q_EMIT audioDevicesChangesChanged();
}

// The key of each switch is its property's name, so the switches are
// visited through the class's own properties.
bool notifications::parseFromJSON(const QJsonObject& object)
{
    {
        // The writes below run the ordinary setters, whose signals would otherwise reach listeners
        // while only some switches are loaded.
        const QSignalBlocker quiet(this);
        const QMetaObject* meta = &staticMetaObject;
        // Starting at propertyOffset skips inherited properties such as QObject's objectName.
        // Every property declared in this class is visited and treated as a bool, so one of
        // another type must not be added without changing both loops.
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            // The current value is the starting point, so a missing key writes back what was
            // there. With {"missedCall": false}, only missedCall goes from true to false.
            bool value = property.read(this).toBool();
            sectionJson::readBool(object, QString::fromLatin1(property.name()), value);
            // Needs a WRITE accessor on the property; without one the write fails and the loaded
            // value is lost.
            property.write(this, value);
        }
    }
    // Sent even when no switch changed, after the blocker is gone.
    Q_EMIT dataChanged();
    return true;
}

QJsonObject notifications::toJSON() const
{
    QJsonObject object;
    const QMetaObject* meta = &staticMetaObject;
    // The same range as in parseFromJSON, so what is written here can be read back.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        object.insert(QString::fromLatin1(property.name()), property.read(this).toBool());
    }
    return object;
}

} // namespace zuvPref
