#pragma once

#include "base/list.h"
#include "base/listitem.h"
#include "base/listproxy.h"
#include "calls/directoryentry.h"
#include "contacts/contactsmodel.h"

#include <QObject>
#include <QSharedPointer>
#include <QString>

namespace zuv {

// The one place through which QML reaches the shared collections: the lists
// that the managers fill in place, the views over them, the current
// selections and the global search text; the messaging, contact-centre and
// calls features keep their own (messagingFeature, contactCentreFeature,
// callsFeature). It exists before any manager, so
// managers can connect to it in their constructors.
//
// A selection holds its item as the item's list holds it (shared), so a
// selected item outlives its removal from the list until the selection
// changes. A QML write hands in a raw pointer: the same pointer as the
// current one does nothing; otherwise the entry with that item's id is taken
// from the selection's list (null when none) and the notify signal fires
// even when the stored entry stays the same. Managers set selections through
// the shared-pointer setters, which signal only on change.
class models : public QObject
{
    Q_OBJECT
    // Search
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    // Directory and presence
    Q_PROPERTY(zuv::list* profiles READ profiles CONSTANT)
    // The profiles of the signed-in user.
    Q_PROPERTY(zuv::listProxy* ownProfiles READ ownProfiles CONSTANT)
    Q_PROPERTY(zuv::list* colors READ colors CONSTANT)
    Q_PROPERTY(zuv::contactsModel* contactsModel READ contactsModel CONSTANT)
    // The signed-in user's directory entry; set through setOwnUserById only.
    Q_PROPERTY(zuv::listItem* ownUser READ ownUser NOTIFY ownUserChanged)
    // The three contact selections are looked up in the directory.
    Q_PROPERTY(zuv::listItem* selectedContact READ selectedContact WRITE writeSelectedContact NOTIFY selectedContactChanged)
    Q_PROPERTY(zuv::listItem* draggingContact READ draggingContact WRITE writeDraggingContact NOTIFY draggingContactChanged)
    Q_PROPERTY(zuv::listItem* contactDragTarget READ contactDragTarget WRITE writeContactDragTarget NOTIFY contactDragTargetChanged)
    // Application
    Q_PROPERTY(zuv::list* pendingCmdlActions READ pendingCmdlActions CONSTANT)
    Q_PROPERTY(zuv::list* assistantMessages READ assistantMessages CONSTANT)

public:
    explicit models(QObject* parent = nullptr);

    QString searchText() const { return m_searchText; }
    void setSearchText(const QString& value);

    // Lists and views, also for the managers.
    zuv::list* profiles() { return &m_profiles; }
    zuv::listProxy* ownProfiles() { return &m_ownProfiles; }
    zuv::list* colors() { return &m_colors; }
    zuv::contactsModel* contactsModel() { return &m_contactsModel; }
    zuv::list* pendingCmdlActions() { return &m_pendingCmdlActions; }
    zuv::list* assistantMessages() { return &m_assistantMessages; }
    // Lists that QML does not see.
    zuv::list* profileSchedules() { return &m_profileSchedules; }
    zuv::list* routingSchedules() { return &m_routingSchedules; }
    zuv::list* icons() { return &m_icons; }

    // Selections.
    zuv::directoryEntry* ownUser() const { return m_ownUser.data(); }
    zuv::listItem* selectedContact() const { return m_selectedContact.data(); }
    zuv::listItem* draggingContact() const { return m_draggingContact.data(); }
    zuv::listItem* contactDragTarget() const { return m_contactDragTarget.data(); }

    // QML writes of the selections.
    void writeSelectedContact(zuv::listItem* value);
    void writeDraggingContact(zuv::listItem* value);
    void writeContactDragTarget(zuv::listItem* value);

    // The managers' selection setters: store and signal only on change.
    void setSelectedContact(QSharedPointer<zuv::listItem> value);
    void setDraggingContact(QSharedPointer<zuv::listItem> value);
    void setContactDragTarget(QSharedPointer<zuv::listItem> value);

    // ownUser becomes the directory entry with that list id; false (and a
    // null ownUser) when there is none or the item there is no entry.
    bool setOwnUserById(const QString& listId);
    // The own user's platform id ("baseId"); empty without an own user.
    QString ownUserBaseId() const;


Q_SIGNALS:
    void searchTextChanged();
    void ownUserChanged();
    void selectedContactChanged();
    void draggingContactChanged();
    void contactDragTargetChanged();

private:
    using notifier = void (models::*)();

    void setObjectNames();
    void setUpViews();
    void connectViews();
    // The directory entry with value's list id; null for null.
    QSharedPointer<zuv::listItem> contactOf(const zuv::listItem* value) const;

    // Stores value and emits changed, only when it differs.
    template <typename V>
    void store(V& member, V value, notifier changed);
    // A QML write: nothing when value is the current selection; otherwise
    // found is stored and changed emitted, whether or not it differs.
    template <typename T>
    void writeSelection(QSharedPointer<T>& selection, const T* value, QSharedPointer<T> found, notifier changed);

    QString m_searchText;

    // Lists before the views over them, so that the views go first.
    zuv::list m_profiles;
    zuv::list m_colors;
    zuv::contactsModel m_contactsModel;
    // The subsystems' own collections and selections.
    zuv::list m_pendingCmdlActions;
    zuv::list m_assistantMessages;
    zuv::list m_profileSchedules;
    zuv::list m_routingSchedules;
    zuv::list m_icons;

    zuv::listProxy m_ownProfiles;

    QSharedPointer<zuv::directoryEntry> m_ownUser;
    QSharedPointer<zuv::listItem> m_selectedContact;
    QSharedPointer<zuv::listItem> m_draggingContact;
    QSharedPointer<zuv::listItem> m_contactDragTarget;

};

} // namespace zuv
