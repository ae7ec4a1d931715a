#pragma once

#include "base/list.h"
#include "base/listitem.h"
#include "routing/cfcsound.h"
#include "routing/routingcontext.h"

#include <QJsonObject>
#include <QSharedPointer>
#include <QString>

namespace zuv {

// One call-flow switch of the company's PBX: on, calls go to one
// destination, off to another. The user switches it, picks which of its
// own sounds plays on either side and adds sounds by uploading recordings.
class cfc : public zuv::listItem
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY dataChanged)
    Q_PROPERTY(bool isOff READ isOff NOTIFY dataChanged)
    Q_PROPERTY(bool isOn READ isOn NOTIFY dataChanged)
    // 0 off, above 0 on, -1 when the platform's value did not read as a number.
    Q_PROPERTY(int state READ state WRITE setState NOTIFY dataChanged)
    // Each is one of sounds or null.
    Q_PROPERTY(zuv::cfcSound* selectedSoundActive READ selectedSoundActiveItem WRITE setSelectedSoundActive
                   NOTIFY dataChanged)
    Q_PROPERTY(zuv::cfcSound* selectedSoundInactive READ selectedSoundInactiveItem WRITE setSelectedSoundInactive
                   NOTIFY dataChanged)
    Q_PROPERTY(zuv::list* sounds READ sounds CONSTANT)
    Q_PROPERTY(bool permissionOpen READ permissionOpen CONSTANT)
    Q_PROPERTY(bool permissionClose READ permissionClose CONSTANT)
    Q_PROPERTY(bool permissionUpdate READ permissionUpdate CONSTANT)
    Q_PROPERTY(bool permissionUpdateInactive READ permissionUpdateInactive CONSTANT)

public:
    // The context must outlive the item.
    explicit cfc(const zuv::routingContext& context = zuv::routingContext::none());

    QString name() const { return m_name; }
    void setName(const QString& name);
    bool isOff() const { return m_state == 0; }
    bool isOn() const { return m_state > 0; }
    int state() const { return m_state; }
    void setState(int state);
    QString description() const { return m_description; }
    QString destinationIdOn() const { return m_destinationIdOn; }
    QString destinationIdOff() const { return m_destinationIdOff; }
    QString soundFileIdOn() const { return m_soundFileIdOn; }
    QString soundFileIdOff() const { return m_soundFileIdOff; }
    QString number() const { return m_number; }
    bool permissionOpen() const { return m_permissionOpen; }
    bool permissionClose() const { return m_permissionClose; }
    bool permissionUpdate() const { return m_permissionUpdate; }
    bool permissionUpdateInactive() const { return m_permissionUpdateInactive; }
    zuv::cfcSound* selectedSoundActiveItem() const { return m_selectedSoundActive.data(); }
    zuv::cfcSound* selectedSoundInactiveItem() const { return m_selectedSoundInactive.data(); }
    // A sound is replaced by the row of sounds with its id; null clears.
    void setSelectedSoundActive(zuv::cfcSound* sound);
    void setSelectedSoundInactive(zuv::cfcSound* sound);
    zuv::list* sounds() { return &m_sounds; }
    const zuv::list* sounds() const { return &m_sounds; }

    // The record's fields without fetching the sounds: for a switch that
    // only passes its values on through update.
    void readRecord(const QJsonObject& object);
    // Fetches the sounds and both selections again.
    void requestSounds();
    bool parseFromJSON(const QJsonObject& object) override;
    // Takes the other switch's record but keeps this one's permissions,
    // which only a new list brings; the sounds are fetched again.
    bool update(QSharedPointer<zuv::listItem> other) override;

Q_SIGNALS:
    // The recording did not become a sound of the switch; the reason is for the user.
    void uploadFailed(const QString& reason);

public Q_SLOTS:
    // Sends the two selected sounds as the switch's destinations.
    void patchSounds();
    // Sends the state: on when above 0, else off.
    void patchState();
    // Adds the recording in fileName as a new sound of the switch.
    void uploadRecording(const QString& name, const QString& description, const QString& fileName);

private:
    void onSounds(const QByteArray& body);
    void select(QSharedPointer<zuv::cfcSound>& selection, const zuv::cfcSound* sound);
    void patch(const QByteArray& body);

    const zuv::routingContext& m_context;
    QString m_name;
    QString m_description;
    QString m_destinationIdOn;
    QString m_destinationIdOff;
    QString m_soundFileIdOn;
    QString m_soundFileIdOff;
    QString m_number;
    int m_state = 0;
    bool m_permissionOpen = false;
    bool m_permissionClose = false;
    bool m_permissionUpdate = false;
    bool m_permissionUpdateInactive = false;
    QSharedPointer<zuv::cfcSound> m_selectedSoundInactive;
    QSharedPointer<zuv::cfcSound> m_selectedSoundActive;
    zuv::list m_sounds;
};

} // namespace zuv
