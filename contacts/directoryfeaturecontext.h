#pragma once

#include "contacts/contactformcontext.h"
#include "contacts/contactsgridcontext.h"
#include "contacts/directorycontext.h"
#include "contacts/directorymanagercontext.h"
#include "contacts/schedulelistscontext.h"

namespace zuv {

class directoryFeature;

// What the directory's items, its grid and its managers read, as the
// directory feature builds it: its lists, selections and managers, the
// shared services it was built from and its neighbours' parts.
class directoryFeatureContext final : public directoryContext,
                                      public contactsGridContext,
                                      public contactFormContext,
                                      public directoryManagerContext,
                                      public scheduleListsContext
{
public:
    // The feature must outlive the context.
    explicit directoryFeatureContext(directoryFeature& feature);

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
    contactsModel* directoryGrid() const override;
    zuvPref::user* gridPreferences() const override;
    QString gridSearchText() const override;
    void selectContact(const QSharedPointer<listItem>& entry) const override;

private:
    directoryFeature& m_feature;
};

} // namespace zuv
