#pragma once

#include "contactcentre/contactcentrecontext.h"

namespace zuv {

class application;
class directoryFeature;
class models;
class services;
class webchatSessions;

// The contact centre's context as the program builds it: the services below,
// the model hub's queue lists and selection and, once set, the main window.
class appContactCentreContext final : public contactCentreContext
{
public:
    // core, hub and directory must outlive the context.
    appContactCentreContext(services& core, models& hub, directoryFeature& directory);

    // The main window's part (notifications, navigation); without it none is
    // shown and nothing is opened.
    void setWindow(application* window) { m_window = window; }
    // The live web chat's manager, once the registry has built it.
    void setWebchatSessionsManager(zuv::webchatSessions* manager) { m_webchatSessions = manager; }

    restAPIManager* rest() const override;
    timeSource* time() const override;
    contactsModel* directory() const override;
    zuvPref::user* sharedPreferences() const override;
    contact* ownUser() const override;
    list* queues() const override;
    listProxy* visibleQueues() const override;
    list* queuesCallers() const override;
    list* allQueuesHistory() const override;
    list* allQueuesWebchatsHistory() const override;
    list* omnigroups() const override;
    QString searchText() const override;
    listItem* selectedQueue() const override;
    void setSelectedQueue(const QSharedPointer<listItem>& queue) const override;
    list* webchatSessions() const override;
    listProxy* reservedWebchatSessions() const override;
    listProxy* unreservedWebchatSessions() const override;
    list* webchatSessionHistory() const override;
    listItem* selectedWebchatSession() const override;
    void setSelectedWebchatSession(const QSharedPointer<listItem>& session) const override;
    void unselectWebchatSession(const QSharedPointer<listItem>& session) const override;
    listItem* nextWaitingWebchatSession() const override;
    void setNextWaitingWebchatSession(const QSharedPointer<listItem>& session) const override;
    int unreadWebchatMessagesCount() const override;
    void setUnreadWebchatMessagesCount(int count) const override;
    zuv::webchatSessions* webchatSessionsManager() const override { return m_webchatSessions; }
    void showNotification(const QString& id, const QString& type, int timeout,
                          const QJsonObject& data) const override;
    void removeNotification(const QString& id) const override;
    void navigateTo(const QString& module, const QJsonObject& initData) const override;
    bool isWindowActive() const override;

private:
    services& m_core;
    models& m_hub;
    directoryFeature& m_directory;
    application* m_window = nullptr;
    zuv::webchatSessions* m_webchatSessions = nullptr;
};

} // namespace zuv
