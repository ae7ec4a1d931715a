#pragma once

#include "calls/callscontext.h"

namespace zuv {

class application;
class audioPreferences;
class directoryFeature;
class models;
class services;

// The calls layer's context as the program builds it: the services below,
// the directory, the model hub's queues, lists and selections, the user's ring
// output and, once set, the main window.
class appCallsContext final : public callsContext
{
public:
    // core, hub, directory, facade and audio must outlive the context.
    appCallsContext(services& core, models& hub, directoryFeature& directory, sip& facade,
                    const audioPreferences& audio);

    // The main window's part (notifications, activation); without it no
    // notification is shown and the window counts as inactive.
    void setWindow(application* window) { m_window = window; }

    restAPIManager* rest() const override;
    const permissions* access() const override;
    timeSource* time() const override;
    sip* softphone() const override;
    zuvPref::user* localUser() const override;
    zuvPref::user* sharedUser() const override;
    QSharedPointer<directoryEntry> contactById(const QString& listId) const override;
    QSharedPointer<directoryEntry> contactByNumber(const QString& number) const override;
    QSharedPointer<queueEntry> queueById(const QString& id) const override;
    directoryEntry* ownUser() const override;
    directoryEntry* selectedContact() const override;
    list* phoneDevices() const override;
    list* outgoingNumbers() const override;
    const list* calls() const override;
    list* pendingActions() const override;
    void callTravelChanged() const override;
    call* selectedCall() const override;
    listItem* selectedPhoneDevice() const override;
    void setSelectedPhoneDevice(const QSharedPointer<listItem>& value) const override;
    listItem* selectedOutgoingNumber() const override;
    void setSelectedOutgoingNumber(const QSharedPointer<listItem>& value) const override;
    listItem* previousSelectedOutgoingNumber() const override;
    void setPreviousSelectedOutgoingNumber(const QSharedPointer<listItem>& value) const override;
    QString ringDeviceId() const override;
    bool isWindowActive() const override;
    void showNotification(const QString& id, const QString& type, int timeout, const QJsonObject& data) const override;
    void removeNotification(const QString& id) const override;
    void raiseWindow() const override;
    void setUpAssistant(const QString& key, const QString& model) const override;

private:
    services& m_core;
    models& m_hub;
    directoryFeature& m_directory;
    sip& m_facade;
    const audioPreferences& m_audio;
    application* m_window = nullptr;
};

} // namespace zuv
