/*
 * Answers each question of the directory's items, grid and managers by forwarding it to the one
 * feature held by reference. Nothing is cached here, so a changed selection, search text or own
 * user is seen on the next call. The shell, the dial, the counter fetch and the preferences source
 * are optional: each is tested before use, and without it the call does nothing or returns null.
 */
#include "contacts/directoryfeaturecontext.h"

#include "backend/featureshell.h"
#include "contacts/directoryfeature.h"

namespace zuv {

// Only binds the reference. The feature builds this context before its lists and managers, so
// calling through it here would reach members that are not constructed yet.
directoryFeatureContext::directoryFeatureContext(directoryFeature& feature)
    : m_feature(feature)
{
}

restAPIManager* directoryFeatureContext::rest() const
{
    return m_feature.services().rest;
}

timeSource* directoryFeatureContext::time() const
{
    return m_feature.services().time;
}

list* directoryFeatureContext::profiles() const
{
    return m_feature.profiles();
}

list* directoryFeatureContext::colors() const
{
    return m_feature.colors();
}

list* directoryFeatureContext::icons() const
{
    return m_feature.icons();
}

void directoryFeatureContext::directoryOrderChanged() const
{
    m_feature.contactsModel()->sortAndUpdate(false);
}

void directoryFeatureContext::showNotification(const QString& id, const QString& type, int timeout,
                                               const QJsonObject& data) const
{
    if (featureShell* shell = m_feature.services().shell)
        shell->showNotification(id, type, timeout, data);
}

list* directoryFeatureContext::userSchedules() const
{
    return m_feature.profileSchedules();
}

list* directoryFeatureContext::routingSchedules() const
{
    // Null when the neighbours brought no such list.
    return m_feature.around().routingSchedules;
}

bool directoryFeatureContext::setOwnUserById(const QString& listId) const
{
    return m_feature.setOwnUserById(listId);
}

contact* directoryFeatureContext::ownUser() const
{
    return m_feature.ownUser();
}

listItem* directoryFeatureContext::selectedContact() const
{
    return m_feature.selectedContact();
}

void directoryFeatureContext::fetchUnreadCounts() const
{
    if (m_feature.around().fetchUnreadCounts)
        m_feature.around().fetchUnreadCounts();
}

void directoryFeatureContext::call(const QString& number) const
{
    if (m_feature.around().dial)
        m_feature.around().dial(number);
}

zuvPref::user* directoryFeatureContext::gridPreferences() const
{
    // The source is asked anew on each call. Null comes back both when no source is set and when
    // the source itself returns null.
    const auto& source = m_feature.services().sharedPreferences;
    return source ? source() : nullptr;
}

QString directoryFeatureContext::gridSearchText() const
{
    return m_feature.searchText();
}

contactsModel* directoryFeatureContext::directoryGrid() const
{
    return m_feature.contactsModel();
}

void directoryFeatureContext::selectContact(const QSharedPointer<listItem>& entry) const
{
    // Takes the shared-pointer setter, not the QML write, which would look the entry up by its id
    // again.
    m_feature.setSelectedContact(entry);
}

} // namespace zuv
