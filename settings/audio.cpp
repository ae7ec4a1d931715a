/*
 * Keeps the sound settings (devices, levels, tones and headset switches) and converts them to and
 * from one JSON object. The constructor sets default tone files, a load replaces what the record
 * gives, and toJSON writes the same nineteen keys back. Two sources outside the record take part
 * in a load: the system registry can pick a headset family, and the file system decides whether a
 * stored tone path is taken. Each setter emits a signal of its own, a load only dataChanged.
 */
#include "settings/audio.h"

#include "base/utility.h"
#include "platform/registry.h"
#include "settings/sectionjson.h"

#include <QFileInfo>

namespace zuvPref {

namespace {

QString toneFile(const QString& name)
{
    return zuv::utility::assetsDir() + QStringLiteral("/tones/") + name;
}

// A number, or a string that reads as one; anything else leaves the level.
void readDouble(const QJsonObject& object, const QString& key, double& field)
{
    const QJsonValue value = object.value(key);
    bool ok = value.isDouble();
    // A string is read in the C locale: "0.8" gives 0.8, while "0,8" sets ok to false. A missing
    // key, a bool or null turns into an empty string here and so fails too.
    const double number = ok ? value.toDouble() : value.toString().toDouble(&ok);
    if (ok)
        field = number;
}

} // namespace

// These defaults also serve as the fallback on a first load: readToneFile leaves them in place
// when the record names no existing file.
audio::audio()
    : m_ringToneFile(toneFile(QStringLiteral("callIncomingTone.wav")))
    , m_waitingToneFile(toneFile(QStringLiteral("callWaitingTone.wav")))
{
}

// Like the setters below, emits only when assignIfChanged reports a change.
void audio::setInputDeviceName(const QString& value)
{
    if (assignIfChanged(m_inputDeviceName, value))
        Q_EMIT inputDeviceNameChanged();
}

void audio::setOutputDeviceName(const QString& value)
{
    if (assignIfChanged(m_outputDeviceName, value))
        Q_EMIT outputDeviceNameChanged();
}

void audio::setRingDeviceId(int value)
{
    if (assignIfChanged(m_ringDeviceId, value))
        Q_EMIT ringDeviceIdChanged();
}

void audio::setQtRingDeviceId(const QString& value)
{
    if (assignIfChanged(m_qtRingDeviceId, value))
        Q_EMIT qtRingDeviceIdChanged();
}

void audio::setPlayDisconnectTone(bool value)
{
    if (assignIfChanged(m_playDisconnectTone, value))
        Q_EMIT playDisconnectToneChanged();
}

void audio::setPlayWaitingTone(bool value)
{
    if (assignIfChanged(m_playWaitingTone, value))
        Q_EMIT playWaitingToneChanged();
}

void audio::setPlayRingTone(bool value)
{
    if (assignIfChanged(m_playRingTone, value))
        Q_EMIT playRingToneChanged();
}

// The value is passed on as given, with no clamping to a range; the same holds for the two levels
// below.
void audio::setRingToneSoundLevel(double value)
{
    if (assignIfChanged(m_ringToneSoundLevel, value))
        Q_EMIT ringToneSoundLevelChanged();
}

void audio::setMicrophoneLevel(double value)
{
    if (assignIfChanged(m_microphoneLevel, value))
        Q_EMIT microphoneLevelChanged();
}

void audio::setSpeakerLevel(double value)
{
    if (assignIfChanged(m_speakerLevel, value))
        Q_EMIT speakerLevelChanged();
}

void audio::setUseBusylight(bool value)
{
    if (assignIfChanged(m_useBusylight, value))
        Q_EMIT useBusylightChanged();
}

// Leaves the other headset switches as they are, so several families can be on at once.
void audio::setUseJabraHeadset(bool value)
{
    if (assignIfChanged(m_useJabraHeadset, value))
        Q_EMIT useJabraHeadsetChanged();
}

void audio::setUseYealinkHeadset(bool value)
{
    if (assignIfChanged(m_useYealinkHeadset, value))
        Q_EMIT useYealinkHeadsetChanged();
}

void audio::setUseSennheiserHeadset(bool value)
{
    if (assignIfChanged(m_useSennheiserHeadset, value))
        Q_EMIT useSennheiserHeadsetChanged();
}

void audio::setUsePolyHeadset(bool value)
{
    if (assignIfChanged(m_usePolyHeadset, value))
        Q_EMIT usePolyHeadsetChanged();
}

void audio::setUseAutoDetectedHeadset(bool value)
{
    if (assignIfChanged(m_useAutoDetectedHeadset, value))
        Q_EMIT useAutoDetectedHeadsetChanged();
}

void audio::setPlayJabraRingTone(bool value)
{
    if (assignIfChanged(m_playJabraRingTone, value))
        Q_EMIT playJabraRingToneChanged();
}

void audio::setRingToneFile(const QString& value)
{
    if (assignIfChanged(m_ringToneFile, value))
        Q_EMIT ringToneFileChanged();
}

void audio::setWaitingToneFile(const QString& value)
{
    if (assignIfChanged(m_waitingToneFile, value))
        Q_EMIT waitingToneFileChanged();
}

bool audio::parseFromJSON(const QJsonObject& object)
{
    // Members are written directly rather than through the setters, so the signals of the single
    // settings stay silent during a load.
    sectionJson::readText(object, QStringLiteral("inputDeviceName"), m_inputDeviceName);
    sectionJson::readText(object, QStringLiteral("outputDeviceName"), m_outputDeviceName);
    sectionJson::readInt(object, QStringLiteral("ringDeviceId"), m_ringDeviceId);
    sectionJson::readText(object, QStringLiteral("qtRingDeviceId"), m_qtRingDeviceId);
    readDouble(object, QStringLiteral("ringToneSoundLevel"), m_ringToneSoundLevel);
    readDouble(object, QStringLiteral("microphoneLevel"), m_microphoneLevel);
    readDouble(object, QStringLiteral("speakerLevel"), m_speakerLevel);
    sectionJson::readBool(object, QStringLiteral("playDisconnectTone"), m_playDisconnectTone);
    sectionJson::readBool(object, QStringLiteral("playWaitingTone"), m_playWaitingTone);
    sectionJson::readBool(object, QStringLiteral("playRingTone"), m_playRingTone);
    sectionJson::readBool(object, QStringLiteral("useBusylight"), m_useBusylight);
    sectionJson::readBool(object, QStringLiteral("useJabraHeadset"), m_useJabraHeadset);
    sectionJson::readBool(object, QStringLiteral("useYealinkHeadset"), m_useYealinkHeadset);
    sectionJson::readBool(object, QStringLiteral("useSennheiserHeadset"), m_useSennheiserHeadset);
    sectionJson::readBool(object, QStringLiteral("usePolyHeadset"), m_usePolyHeadset);
    sectionJson::readBool(object, QStringLiteral("useAutoDetectedHeadset"), m_useAutoDetectedHeadset);
    sectionJson::readBool(object, QStringLiteral("playJabraRingTone"), m_playJabraRingTone);
    // Has to follow the four family switches above, since it acts only when all of them are off.
    // Run earlier, it would test the values from before the load, and the record could then
    // overwrite its choice.
    readHeadsetFromRegistry();
    readToneFile(object, QStringLiteral("ringToneFile"), m_ringToneFile);
    readToneFile(object, QStringLiteral("waitingToneFile"), m_waitingToneFile);
    Q_EMIT dataChanged();
    return true;
}

QJsonObject audio::toJSON() const
{
    // A headset family taken from the registry is saved like any other switch, and a level that
    // was read from a string is written as a number.
    return {
        {QStringLiteral("inputDeviceName"), encoded(m_inputDeviceName)},
        {QStringLiteral("outputDeviceName"), encoded(m_outputDeviceName)},
        {QStringLiteral("ringDeviceId"), m_ringDeviceId},
        {QStringLiteral("qtRingDeviceId"), encoded(m_qtRingDeviceId)},
        {QStringLiteral("ringToneSoundLevel"), m_ringToneSoundLevel},
        {QStringLiteral("microphoneLevel"), m_microphoneLevel},
        {QStringLiteral("speakerLevel"), m_speakerLevel},
        {QStringLiteral("playDisconnectTone"), m_playDisconnectTone},
        {QStringLiteral("playWaitingTone"), m_playWaitingTone},
        {QStringLiteral("playRingTone"), m_playRingTone},
        {QStringLiteral("useBusylight"), m_useBusylight},
        {QStringLiteral("useJabraHeadset"), m_useJabraHeadset},
        {QStringLiteral("useYealinkHeadset"), m_useYealinkHeadset},
        {QStringLiteral("useSennheiserHeadset"), m_useSennheiserHeadset},
        {QStringLiteral("usePolyHeadset"), m_usePolyHeadset},
        {QStringLiteral("useAutoDetectedHeadset"), m_useAutoDetectedHeadset},
        {QStringLiteral("playJabraRingTone"), m_playJabraRingTone},
        {QStringLiteral("ringToneFile"), encoded(m_ringToneFile)},
        {QStringLiteral("waitingToneFile"), encoded(m_waitingToneFile)},
    };
}

void audio::readHeadsetFromRegistry()
{
    // One family already on keeps the registry from being read. The busylight and auto-detect
    // switches don't count here, so either may be on while a family is still taken.
    if (m_useJabraHeadset || m_useSennheiserHeadset || m_usePolyHeadset || m_useYealinkHeadset)
        return;
    // The whole text is compared, in any case: "Jabra" matches, "Jabra headset" doesn't. An empty
    // or unknown name leaves all four switches off.
    const QString family = zuv::registry::value(zuv::registry::scope::system, QStringLiteral("headset")).toString();
    // The switch is saved with the record, so the installer's choice is taken
    // once and the user's later choice wins.
    if (family.compare(u"jabra", Qt::CaseInsensitive) == 0)
        m_useJabraHeadset = true;
    else if (family.compare(u"yealink", Qt::CaseInsensitive) == 0)
        m_useYealinkHeadset = true;
    else if (family.compare(u"sennheiser", Qt::CaseInsensitive) == 0)
        m_useSennheiserHeadset = true;
    else if (family.compare(u"poly", Qt::CaseInsensitive) == 0)
        m_usePolyHeadset = true;
}

// A tone file that was removed since it was chosen would leave the call silent.
void audio::readToneFile(const QJsonObject& object, const QString& key, QString& field)
{
    // Read into a local first, so that field changes only once the path has passed the check
    // below.
    QString file;
    sectionJson::readText(object, key, file);
    // isFile is false for a folder as well as for a missing path. Either way field keeps what it
    // held before, and toJSON later saves that value in place of the rejected path.
    if (!file.isEmpty() && QFileInfo(file).isFile())
        field = file;
}

} // namespace zuvPref
