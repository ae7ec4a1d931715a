#pragma once

#include "contacts/directorycontext.h"

namespace zuv {

class application;
class calls;
class messagingContext;
class models;
class services;

// The directory's context as the program builds it: the services below, the
// model hub's profile, colour and icon lists and, once set, the main window.
class appDirectoryContext final : public directoryContext
{
public:
    // core, hub and dialler must outlive the context.
    // Hands itself to the hub's contacts grid model, which reads the view
    // preferences and the search text through it.
    appDirectoryContext(services& core, models& hub, calls& dialler);
    ~appDirectoryContext() override;

    // The main window's part (notifications); without it none is shown.
    void setWindow(application* window) { m_window = window; }
    // Where the unread counters live; without it none is fetched.
    void setUnreadCounters(messagingContext* counters) { m_counters = counters; }

    restAPIManager* rest() const override;
    timeSource* time() const override;
    list* profiles() const override;
    list* colors() const override;
    list* icons() const override;
    void directoryOrderChanged() const override;
    void showNotification(const QString& id, const QString& type, int timeout,
                          const QJsonObject& data) const override;
    list* userSchedules() const override;
    list* routingSchedules() const override;
    bool setOwnUserById(const QString& listId) const override;
    contact* ownUser() const override;
    listItem* selectedContact() const override;
    void fetchUnreadCounts() const override;
    void call(const QString& number) const override;
    // Contacts grid.
    zuvPref::user* gridPreferences() const override;
    QString gridSearchText() const override;
    // Contact creator.
    contactsModel* directoryGrid() const override;
    void selectContact(const QSharedPointer<listItem>& entry) const override;

private:
    services& m_core;
    models& m_hub;
    calls& m_dialler;
    application* m_window = nullptr;
    messagingContext* m_counters = nullptr;
};

} // namespace zuv
