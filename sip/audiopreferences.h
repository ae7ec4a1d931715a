#pragma once

#include "base/timesource.h"
#include "media/tone.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMediaDevices>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace zuvPref {
class audio;
class user;
} // namespace zuvPref

namespace zuv {

class busylight;
class callSelection;
class connectionManager;
class list;
class listProxy;
class presenceEntry;
class settings;
class sip;
class timer;

// The audio side the user chooses: the SIP engine's microphone and speaker,
// found again by the name the user saved whenever the engine lists its
// devices; the system output that plays the ring tone; notices when the
// chosen device changes; the tones, tone files and default levels of the
// engine, which follow the user's preferences; the ring-tone preview; and
// the busy light, which follows the user's own presence. GUI thread only.
class audioPreferences : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isRingTonePlaying READ isRingTonePlaying NOTIFY isRingTonePlayingChanged)
    // The engine's device index of the microphone in use (-1: the system's default).
    Q_PROPERTY(int selectedInputDeviceId READ selectedInputDeviceId WRITE setSelectedInputDeviceId NOTIFY selectedInputDeviceIdChanged)
    // The engine's device index of the speaker in use (-2: the system's default).
    Q_PROPERTY(int selectedOutputDeviceId READ selectedOutputDeviceId WRITE setSelectedOutputDeviceId NOTIFY selectedOutputDeviceIdChanged)
    Q_PROPERTY(int selectedRingDeviceId READ selectedRingDeviceId WRITE setSelectedRingDeviceId NOTIFY selectedRingDeviceIdChanged)
    // The system id of the output that plays the ring tone.
    Q_PROPERTY(QString selectedQtRingDeviceId READ selectedQtRingDeviceId WRITE setSelectedQtRingDeviceId NOTIFY selectedQtRingDeviceIdChanged)

public:
    // The preferences feature's lists that this object fills and reads;
    // they must outlive it.
    struct deviceLists
    {
        list* audioDevices = nullptr;
        listProxy* inputAudioDevices = nullptr;
        listProxy* outputAudioDevices = nullptr;
        list* qtRingAudioDevices = nullptr;
    };
    // facade, connection, store and selectedCall (the call the user has
    // selected, which gets the chosen devices) must outlive this object.
    audioPreferences(sip* facade, connectionManager* connection, settings* store, const deviceLists& lists,
                     const callSelection& selectedCall, timeSource* time = timeSource::system(),
                     QObject* parent = nullptr);
    ~audioPreferences() override;

    // The lamps that follow the own presence; may come after construction.
    void setBusylight(busylight* lamps);

    bool isRingTonePlaying() const;
    int selectedInputDeviceId() const { return m_selectedInputDeviceId; }
    // Also hands the device to the selected call, changed or not.
    void setSelectedInputDeviceId(int value);
    int selectedOutputDeviceId() const { return m_selectedOutputDeviceId; }
    // Also hands the device to the selected call, changed or not.
    void setSelectedOutputDeviceId(int value);
    int selectedRingDeviceId() const { return m_selectedRingDeviceId; }
    void setSelectedRingDeviceId(int value);
    QString selectedQtRingDeviceId() const { return m_selectedQtRingDeviceId; }
    void setSelectedQtRingDeviceId(const QString& value);

    // The ring-tone preview's level (0 to 1).
    float ringTonePreviewVolume() const { return m_ringTonePreview.volume(); }

public Q_SLOTS:
    // Device choices of the preferences page; the id as the device list gives it.
    void qmlSetDefaultInputAudioDevice(const QString& deviceId);
    void qmlSetDefaultOutputAudioDevice(const QString& deviceId);
    void qmlSetDefaultRingAudioDevice(const QString& deviceId);
    void qmlSetDefaultQtRingAudioDevice(const QString& deviceId);
    // Plays fileName (the saved ring tone when empty) on the chosen ring output.
    void qmlPlayRingTone(const QString& fileName);
    void qmlPlayRingTone();
    void qmlStopRingTone();
    // The own user's directory entry, whose presence the lamps show, or null.
    void ownUserChanged(zuv::presenceEntry* ownUser);

Q_SIGNALS:
    void isRingTonePlayingChanged();
    void selectedInputDeviceIdChanged();
    void selectedOutputDeviceIdChanged();
    void selectedRingDeviceIdChanged();
    void selectedQtRingDeviceIdChanged();
    // The device lists were rebuilt.
    void updateAudioDevices();
    // A desktop notice to show (id, type, display time in ms, data object).
    void notificationRequested(const QString& id, const QString& type, int timeout, const QJsonObject& data);

private Q_SLOTS:
    void localUserSelected();
    void sipAudioDevicesListRefresh(const QJsonArray& audioDevices);
    void qtAudioDevicesListRefresh();
    void requestRefreshAudioDevices();
    void checkSystemDevices();

private:
    // What the notices of one kind of device remember.
    struct noticeState
    {
        QString lastName;
        // The engine numbers its devices by position: a device that keeps its
        // name under a new index is the same device.
        QString selectedName;
        bool firstCallDone = false;
    };

    void connectAudioDeviceSignals();
    void applySipAudioSettings();
    void followAudioSection(zuvPref::audio* section);
    // Runs apply with the selected local user's audio section, when there is one.
    void withAudio(const std::function<void(zuvPref::audio&)>& apply) const;
    void useBusylightChanged();
    void ownStatusChanged();
    void showNewInputDeviceTrayMessage(int deviceId, bool isDefault);
    void showNewOutputDeviceTrayMessage(int deviceId, bool isDefault);
    void showNewRingDeviceTrayMessage(const QString& deviceId, bool isDefault);
    // The notice of one kind; the texts are untranslated.
    void announce(noticeState& state, const char* function, const char* idPrefix, const QString& deviceId,
                  bool changed, const QString& name, const char* header);
    // The selected local user; null, with the error logged, when none.
    zuvPref::user* localUser(const char* errorText) const;
    void logError(const QString& description) const;

    sip* m_facade;
    connectionManager* m_connection;
    settings* m_store;
    deviceLists m_lists;
    const callSelection& m_selectedCall;
    QPointer<busylight> m_busylight;
    QMetaObject::Connection m_ownUserConnection;
    QPointer<presenceEntry> m_ownUser;

    bool m_settingsApplied = false;
    tone m_ringTonePreview;
    QMediaDevices m_mediaDevices;
    std::unique_ptr<timer> m_refreshTimer;
    // Qt 6.4's PulseAudio backend keeps its device lists current but never
    // signals a change: the lists are compared on this timer instead.
    std::unique_ptr<timer> m_devicePoll;
    QStringList m_systemDevices;
    int m_selectedInputDeviceId = -1;
    noticeState m_inputNotice;
    int m_selectedOutputDeviceId = -2;
    noticeState m_outputNotice;
    int m_selectedRingDeviceId = -2;
    noticeState m_ringNotice;
    QString m_selectedQtRingDeviceId;
};

} // namespace zuv
