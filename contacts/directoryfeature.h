#pragma once

#include "backend/featureservices.h"
#include "base/list.h"
#include "base/listitem.h"
#include "base/listproxy.h"
#include "contacts/contact.h"
#include "contacts/contactcreator.h"
#include "contacts/contacts.h"
#include "contacts/contactsmodel.h"
#include "contacts/directoryfeaturecontext.h"
#include "contacts/scheduler.h"
#include "contacts/userdetails.h"

#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

class QJSEngine;
class QQmlEngine;

namespace zuv {

// The company directory: the entries and the contacts grid over them, the
// presence profiles, colours and icons, the signed-in user's entry, the
// contact selections, the global search text, and the managers of the
// directory, the contact form, the user details and the planned-presence
// calendar, all built from the shared services; its items reach it through
// directoryFeatureContext. QML reaches it as the singleton ZUVDirectory of the module
// zuv.contacts:
//
//     import zuv.contacts
//     ListView { model: ZUVDirectory.contactsModel }
//     onClicked: ZUVDirectory.selectedContact = entry
//
// The singleton is the instance the composition root hands to
// setQmlInstance() before an engine first reads it; engines never own it.
//
// A selection holds its entry as the directory holds it (shared). A QML
// write hands in a raw pointer: the same pointer as the current one does
// nothing; otherwise the directory's entry with that item's id is stored
// (null when none) and the notify signal fires even when the stored entry
// stays the same. The C++ setters signal only on change.
class directoryFeature : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(ZUVDirectory)
    QML_SINGLETON
    // The global search box's text; the grid, the rooms and the queues filter by it.
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(zuv::list* profiles READ profiles CONSTANT)
    // The profiles of the signed-in user.
    Q_PROPERTY(zuv::listProxy* ownProfiles READ ownProfiles CONSTANT)
    Q_PROPERTY(zuv::list* colors READ colors CONSTANT)
    Q_PROPERTY(zuv::contactsModel* contactsModel READ contactsModel CONSTANT)
    // The signed-in user's directory entry; set through setOwnUserById only.
    Q_PROPERTY(zuv::contact* ownUser READ ownUser NOTIFY ownUserChanged)
    Q_PROPERTY(zuv::listItem* selectedContact READ selectedContact WRITE writeSelectedContact NOTIFY selectedContactChanged)
    Q_PROPERTY(zuv::listItem* draggingContact READ draggingContact WRITE writeDraggingContact NOTIFY draggingContactChanged)
    Q_PROPERTY(zuv::listItem* contactDragTarget READ contactDragTarget WRITE writeContactDragTarget NOTIFY contactDragTargetChanged)
    // The directory's load and pushed changes, favourites and folders.
    Q_PROPERTY(zuv::contacts* contactsManager READ contactsManager CONSTANT)
    // The editor behind the contact form.
    Q_PROPERTY(zuv::contactCreator* contactCreatorManager READ contactCreatorManager CONSTANT)
    // The user-details editor: own avatars, fields, own contacts' removal.
    Q_PROPERTY(zuv::userDetails* userDetailsManager READ userDetailsManager CONSTANT)
    // The planned-presence calendar.
    Q_PROPERTY(zuv::scheduler* schedulerManager READ schedulerManager CONSTANT)

public:
    // What the feature reaches beside the shared services; any may be
    // empty: nothing is drawn, dialled or fetched there.
    struct neighbours
    {
        // The selected time-based routing's exceptions, which the calendar draws.
        zuv::list* routingSchedules = nullptr;
        // Rings the number on the selected phone device.
        std::function<void(const QString& number)> dial;
        // Asks the platform for the unread counters.
        std::function<void()> fetchUnreadCounts;
    };

    directoryFeature(const featureServices& shared, neighbours around, QObject* parent = nullptr);
    ~directoryFeature() override;

    // The instance every engine's ZUVDirectory is; null: none. A feature
    // that goes takes itself out.
    static void setQmlInstance(directoryFeature* feature);
    static directoryFeature* create(QQmlEngine* engine, QJSEngine* scriptEngine);

    QString searchText() const { return m_searchText; }
    void setSearchText(const QString& value);

    zuv::listProxy* ownProfiles() { return &m_ownProfiles; }
    zuv::contactsModel* contactsModel() { return &m_contactsModel; }
    zuv::list* profileSchedules() { return &m_profileSchedules; }

    zuv::listItem* selectedContact() const { return m_selectedContact.data(); }
    zuv::listItem* draggingContact() const { return m_draggingContact.data(); }
    zuv::listItem* contactDragTarget() const { return m_contactDragTarget.data(); }
    void writeSelectedContact(zuv::listItem* value);
    void writeDraggingContact(zuv::listItem* value);
    void writeContactDragTarget(zuv::listItem* value);
    void setSelectedContact(QSharedPointer<zuv::listItem> value);
    void setDraggingContact(QSharedPointer<zuv::listItem> value);
    void setContactDragTarget(QSharedPointer<zuv::listItem> value);

    // ownUser becomes the directory entry with that list id; false (and a
    // null ownUser) when there is none or the item there is no contact.
    bool setOwnUserById(const QString& listId);
    zuv::contact* ownUser() const { return m_ownUser.data(); }
    // The own user's platform id ("baseId"); empty without an own user.
    QString ownUserBaseId() const;

    zuv::contacts* contactsManager() { return &m_contactsManager; }
    zuv::contactCreator* contactCreatorManager() { return &m_contactCreatorManager; }
    zuv::userDetails* userDetailsManager() { return &m_userDetailsManager; }
    zuv::scheduler* schedulerManager() { return &m_schedulerManager; }

    zuv::list* profiles() { return &m_profiles; }
    zuv::list* colors() { return &m_colors; }
    zuv::list* icons() { return &m_icons; }
    // What the directory's entries, grid and managers are built with.
    const zuv::directoryFeatureContext* itemContext() const { return &m_context; }
    const featureServices& services() const { return m_services; }
    const neighbours& around() const { return m_neighbours; }

Q_SIGNALS:
    void searchTextChanged();
    void ownUserChanged();
    void selectedContactChanged();
    void draggingContactChanged();
    void contactDragTargetChanged();

private:
    void setUpOwnProfiles();
    void connectManagers();
    // The directory's entry with value's list id; null for null.
    QSharedPointer<zuv::listItem> contactOf(const zuv::listItem* value) const;

    featureServices m_services;
    neighbours m_neighbours;
    // Before the lists and managers, whose items hold it.
    zuv::directoryFeatureContext m_context;
    QString m_searchText;

    // Lists before the views and managers over them, so that those go first.
    zuv::list m_profiles;
    zuv::list m_colors;
    zuv::list m_icons;
    zuv::list m_profileSchedules;
    zuv::contactsModel m_contactsModel;
    zuv::listProxy m_ownProfiles;

    QSharedPointer<zuv::contact> m_ownUser;
    QSharedPointer<zuv::listItem> m_selectedContact;
    QSharedPointer<zuv::listItem> m_draggingContact;
    QSharedPointer<zuv::listItem> m_contactDragTarget;

    zuv::contacts m_contactsManager;
    zuv::scheduler m_schedulerManager;
    zuv::contactCreator m_contactCreatorManager;
    zuv::userDetails m_userDetailsManager;
};

} // namespace zuv
