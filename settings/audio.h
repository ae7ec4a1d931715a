#pragma once

#include "settings/settingsitem.h"

namespace zuvPref {

// Audio choices of one account on one machine: SIP devices, ring device,
// levels, tones and tone files, headset family and busy light. Read from the
// machine-bound record. While no vendor headset switch is set, reading the
// section takes the family from the machine-wide registry value "headset".
class audio : public zuvPref::settingsItem
{
    Q_OBJECT
    // Name of the SIP capture device the user chose.
    Q_PROPERTY(QString inputDeviceName READ inputDeviceName WRITE setInputDeviceName NOTIFY inputDeviceNameChanged)
    // Name of the SIP playback device the user chose.
    Q_PROPERTY(QString outputDeviceName READ outputDeviceName WRITE setOutputDeviceName NOTIFY outputDeviceNameChanged)
    // The SIP engine's id of a ringing device; -2 when none was chosen.
    Q_PROPERTY(int ringDeviceId READ ringDeviceId WRITE setRingDeviceId NOTIFY ringDeviceIdChanged)
    // Id of the system audio output that plays the ring tone.
    Q_PROPERTY(QString qtRingDeviceId READ qtRingDeviceId WRITE setQtRingDeviceId NOTIFY qtRingDeviceIdChanged)
    // The three tone switches.
    Q_PROPERTY(bool playDisconnectTone READ playDisconnectTone WRITE setPlayDisconnectTone NOTIFY playDisconnectToneChanged)
    Q_PROPERTY(bool playWaitingTone READ playWaitingTone WRITE setPlayWaitingTone NOTIFY playWaitingToneChanged)
    Q_PROPERTY(bool playRingTone READ playRingTone WRITE setPlayRingTone NOTIFY playRingToneChanged)
    // Levels, stored unchecked (normally 0 to 1).
    Q_PROPERTY(double ringToneSoundLevel READ ringToneSoundLevel WRITE setRingToneSoundLevel NOTIFY ringToneSoundLevelChanged)
    Q_PROPERTY(double microphoneLevel READ microphoneLevel WRITE setMicrophoneLevel NOTIFY microphoneLevelChanged)
    Q_PROPERTY(double speakerLevel READ speakerLevel WRITE setSpeakerLevel NOTIFY speakerLevelChanged)
    // Drive the busy light.
    Q_PROPERTY(bool useBusylight READ useBusylight WRITE setUseBusylight NOTIFY useBusylightChanged)
    // Headset family switches; the preferences page keeps one of the five set.
    Q_PROPERTY(bool useJabraHeadset READ useJabraHeadset WRITE setUseJabraHeadset NOTIFY useJabraHeadsetChanged)
    Q_PROPERTY(bool useYealinkHeadset READ useYealinkHeadset WRITE setUseYealinkHeadset NOTIFY useYealinkHeadsetChanged)
    Q_PROPERTY(bool useSennheiserHeadset READ useSennheiserHeadset WRITE setUseSennheiserHeadset NOTIFY useSennheiserHeadsetChanged)
    Q_PROPERTY(bool usePolyHeadset READ usePolyHeadset WRITE setUsePolyHeadset NOTIFY usePolyHeadsetChanged)
    Q_PROPERTY(bool useAutoDetectedHeadset READ useAutoDetectedHeadset WRITE setUseAutoDetectedHeadset NOTIFY useAutoDetectedHeadsetChanged)
    // Built-in ring tone on Jabra devices.
    Q_PROPERTY(bool playJabraRingTone READ playJabraRingTone WRITE setPlayJabraRingTone NOTIFY playJabraRingToneChanged)
    // Sound files of the ring and call-waiting tones; stored unchecked.
    Q_PROPERTY(QString ringToneFile READ ringToneFile WRITE setRingToneFile NOTIFY ringToneFileChanged)
    Q_PROPERTY(QString waitingToneFile READ waitingToneFile WRITE setWaitingToneFile NOTIFY waitingToneFileChanged)

public:
    // Defaults; the tone files lie under the assets folder of this moment.
    audio();

    QString inputDeviceName() const { return m_inputDeviceName; }
    void setInputDeviceName(const QString& value);
    QString outputDeviceName() const { return m_outputDeviceName; }
    void setOutputDeviceName(const QString& value);
    int ringDeviceId() const { return m_ringDeviceId; }
    void setRingDeviceId(int value);
    QString qtRingDeviceId() const { return m_qtRingDeviceId; }
    void setQtRingDeviceId(const QString& value);
    bool playDisconnectTone() const { return m_playDisconnectTone; }
    void setPlayDisconnectTone(bool value);
    bool playWaitingTone() const { return m_playWaitingTone; }
    void setPlayWaitingTone(bool value);
    bool playRingTone() const { return m_playRingTone; }
    void setPlayRingTone(bool value);
    double ringToneSoundLevel() const { return m_ringToneSoundLevel; }
    void setRingToneSoundLevel(double value);
    double microphoneLevel() const { return m_microphoneLevel; }
    void setMicrophoneLevel(double value);
    double speakerLevel() const { return m_speakerLevel; }
    void setSpeakerLevel(double value);
    bool useBusylight() const { return m_useBusylight; }
    void setUseBusylight(bool value);
    bool useJabraHeadset() const { return m_useJabraHeadset; }
    void setUseJabraHeadset(bool value);
    bool useYealinkHeadset() const { return m_useYealinkHeadset; }
    void setUseYealinkHeadset(bool value);
    bool useSennheiserHeadset() const { return m_useSennheiserHeadset; }
    void setUseSennheiserHeadset(bool value);
    bool usePolyHeadset() const { return m_usePolyHeadset; }
    void setUsePolyHeadset(bool value);
    bool useAutoDetectedHeadset() const { return m_useAutoDetectedHeadset; }
    void setUseAutoDetectedHeadset(bool value);
    bool playJabraRingTone() const { return m_playJabraRingTone; }
    void setPlayJabraRingTone(bool value);
    QString ringToneFile() const { return m_ringToneFile; }
    void setRingToneFile(const QString& value);
    QString waitingToneFile() const { return m_waitingToneFile; }
    void setWaitingToneFile(const QString& value);

    // Reads the keys present, then seeds the headset family from the
    // registry, then takes each tone file only when it names an existing file.
    bool parseFromJSON(const QJsonObject& object) override;
    // The 19 keys; device names, the system ring device id and tone files
    // percent-encoded.
    QJsonObject toJSON() const override;
    // While none of the four vendor switches is set, sets the one that the
    // system-scope registry value "headset" names ("jabra", "yealink",
    // "sennheiser" or "poly", any case), without a change signal.
    void readHeadsetFromRegistry();

Q_SIGNALS:
    void inputDeviceNameChanged();
    void outputDeviceNameChanged();
    void ringDeviceIdChanged();
    void qtRingDeviceIdChanged();
    void playDisconnectToneChanged();
    void playWaitingToneChanged();
    void playRingToneChanged();
    void useBusylightChanged();
    void useAutoDetectedHeadsetChanged();
    void useJabraHeadsetChanged();
    void useYealinkHeadsetChanged();
    void useSennheiserHeadsetChanged();
    void usePolyHeadsetChanged();
    void playJabraRingToneChanged();
    void ringToneSoundLevelChanged();
    void ringToneFileChanged();
    void waitingToneFileChanged();
    void microphoneLevelChanged();
    void speakerLevelChanged();

private:
    static void readToneFile(const QJsonObject& object, const QString& key, QString& field);

    QString m_inputDeviceName;
    QString m_outputDeviceName;
    int m_ringDeviceId = -2;
    QString m_qtRingDeviceId;
    bool m_playDisconnectTone = true;
    bool m_playWaitingTone = true;
    bool m_playRingTone = true;
    double m_ringToneSoundLevel = 0.5;
    double m_microphoneLevel = 1.0;
    double m_speakerLevel = 1.0;
    bool m_useBusylight = false;
    bool m_useJabraHeadset = false;
    bool m_useYealinkHeadset = false;
    bool m_useSennheiserHeadset = false;
    bool m_usePolyHeadset = false;
    bool m_useAutoDetectedHeadset = true;
    bool m_playJabraRingTone = true;
    QString m_ringToneFile;
    QString m_waitingToneFile;
};

} // namespace zuvPref
