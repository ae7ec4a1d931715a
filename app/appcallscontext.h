#pragma once

#include "calls/callscontext.h"
#include "calls/callsdirectory.h"

namespace zuv {

class application;
class audioPreferences;
class callsFeature;
class directoryFeature;
class featureShell;
class models;
class services;

// The calls layer's context as the program builds it: the shared services,
// the directory, the contact centre's queues once set, the calls feature's
// lists and selections, the user's ring output, the features' window part
// and, once set, the main window to raise.
class appCallsContext final : public callsContext, public callsDirectory
{
public:
    // core, hub, directory, facade, audio, feature and window must outlive
    // the context, which reads the feature only after it is built.
    appCallsContext(zuv::services& core, models& hub, directoryFeature& directory, sip& facade,
                    const audioPreferences& audio, callsFeature* feature, featureShell* window);

    // The main window to raise; without it nothing is raised.
    void setWindow(application* window) { m_window = window; }
    // The contact centre's queues, where queueById looks; none until set.
    void setQueues(const list* queues) { m_queues = queues; }

    sip* softphone() const override;
    const callsDirectory& directory() const override { return *this; }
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
    void raiseWindow() const override;
    void setUpAssistant(const QString& key, const QString& model) const override;

private:
    models& m_hub;
    directoryFeature& m_directory;
    sip& m_facade;
    const audioPreferences& m_audio;
    callsFeature* m_feature;
    application* m_window = nullptr;
    const list* m_queues = nullptr;
};

} // namespace zuv
