#pragma once

#include "backend/featurecontext.h"
#include "base/list.h"
#include "base/listitem.h"
#include "base/listproxy.h"
#include "contacts/contact.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSharedPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zuvPref {
class user;
} // namespace zuvPref

namespace zuv {

class contactsModel;
class restAPIManager;
class timeSource;
class webchatSessions;

// The contact centre's collections and what its queues, callers, histories
// and web chats reach outside their layer: the shared services and the
// directory below, and the window (through the services' shell) above. The
// context must outlive the items that hold it.
//
// A selection holds its item as the item's list holds it (shared). A QML
// write hands in a raw pointer: the same pointer as the current one does
// nothing; otherwise the entry with that item's id is taken from the
// selection's list (null when none). The managers' setters and the counter
// signal only on change.
class contactCentreContext : public QObject, public zuv::featureContext
{
    Q_OBJECT
    QML_ANONYMOUS
    // Every queue in display order, and those the search and the hidden
    // flags leave.
    Q_PROPERTY(zuv::list* queues READ queues CONSTANT)
    Q_PROPERTY(zuv::listProxy* visibleQueues READ visibleQueues CONSTANT)
    // The callers waiting in any queue, and those in the user's own queues.
    Q_PROPERTY(zuv::list* queuesCallers READ queuesCallers CONSTANT)
    Q_PROPERTY(zuv::listProxy* queuesOwnCallers READ queuesOwnCallers CONSTANT)
    // The call and web chat history of all queues together.
    Q_PROPERTY(zuv::list* allQueuesHistory READ allQueuesHistory CONSTANT)
    Q_PROPERTY(zuv::list* allQueuesWebchatsHistory READ allQueuesWebchatsHistory CONSTANT)
    // A QML write of a queue that is no longer listed selects none.
    Q_PROPERTY(zuv::listItem* selectedQueue READ selectedQueue WRITE writeSelectedQueue NOTIFY selectedQueueChanged)
    // The live web chats; the user's held ones; those waiting in the user's queues.
    Q_PROPERTY(zuv::list* webchatSessions READ webchatSessions CONSTANT)
    Q_PROPERTY(zuv::listProxy* reservedWebchatSessions READ reservedWebchatSessions CONSTANT)
    Q_PROPERTY(zuv::listProxy* unreservedWebchatSessions READ unreservedWebchatSessions CONSTANT)
    // The open live chat; a QML write signals only on change.
    Q_PROPERTY(zuv::listItem* selectedWebchatSession READ selectedWebchatSession WRITE writeSelectedWebchatSession NOTIFY selectedWebchatSessionChanged)
    // The chat the reserve button takes next.
    Q_PROPERTY(zuv::listItem* nextWaitingWebchatSession READ nextWaitingWebchatSession WRITE writeNextWaitingWebchatSession NOTIFY nextWaitingWebchatSessionChanged)
    // Held chats with unread messages.
    Q_PROPERTY(int unreadWebchatMessagesCount READ unreadWebchatMessagesCount WRITE setUnreadWebchatMessagesCount NOTIFY unreadWebchatMessagesCountChanged)
    // The user's own ended chats and the one open; a QML write signals only
    // on change.
    Q_PROPERTY(zuv::list* webchatSessionHistory READ webchatSessionHistory CONSTANT)
    Q_PROPERTY(zuv::listItem* selectedWebchatSessionHistory READ selectedWebchatSessionHistory WRITE writeSelectedWebchatSessionHistory NOTIFY selectedWebchatSessionHistoryChanged)
    // The omnichannel groups with a web chat channel.
    Q_PROPERTY(zuv::list* omnigroups READ omnigroups CONSTANT)

public:
    // The directory may be null: nothing is found there.
    contactCentreContext(featureServices shared, zuv::contactsModel* directory, QObject* parent = nullptr);
    ~contactCentreContext() override;

    // A context without any service: no requests, empty lists, the system
    // clock; nothing is shown.
    static contactCentreContext& none();

    // The company directory: look-ups by list id and number, and the
    // member-selection popup.
    zuv::contactsModel* directory() const { return m_directory; }

    // The signed-in user's directory entry and the global search text, as
    // the composition root hands them in; null and empty until then.
    zuv::contact* ownUser() const { return m_ownUser.data(); }
    void setOwnUser(zuv::contact* entry) { m_ownUser = entry; }
    QString searchText() const { return m_searchText; }
    // Filters the queues again when it changes.
    void setSearchText(const QString& text);

    zuv::list* queues() { return &m_queues; }
    zuv::listProxy* visibleQueues() { return &m_visibleQueues; }
    zuv::list* queuesCallers() { return &m_queuesCallers; }
    zuv::listProxy* queuesOwnCallers() { return &m_queuesOwnCallers; }
    zuv::list* allQueuesHistory() { return &m_allQueuesHistory; }
    zuv::list* allQueuesWebchatsHistory() { return &m_allQueuesWebchatsHistory; }
    zuv::list* omnigroups() { return &m_omnigroups; }
    zuv::list* webchatSessions() { return &m_webchatSessions; }
    zuv::listProxy* reservedWebchatSessions() { return &m_reservedWebchatSessions; }
    zuv::listProxy* unreservedWebchatSessions() { return &m_unreservedWebchatSessions; }
    zuv::list* webchatSessionHistory() { return &m_webchatSessionHistory; }

    zuv::listItem* selectedQueue() const { return m_selectedQueue.data(); }
    zuv::listItem* selectedWebchatSession() const { return m_selectedWebchatSession.data(); }
    zuv::listItem* nextWaitingWebchatSession() const { return m_nextWaitingWebchatSession.data(); }
    zuv::listItem* selectedWebchatSessionHistory() const { return m_selectedWebchatSessionHistory.data(); }
    void writeSelectedQueue(zuv::listItem* value);
    void writeSelectedWebchatSession(zuv::listItem* value);
    void writeNextWaitingWebchatSession(zuv::listItem* value);
    void writeSelectedWebchatSessionHistory(zuv::listItem* value);
    void setSelectedQueue(QSharedPointer<zuv::listItem> value);
    void setSelectedWebchatSession(QSharedPointer<zuv::listItem> value);
    void setNextWaitingWebchatSession(QSharedPointer<zuv::listItem> value);
    void setSelectedWebchatSessionHistory(QSharedPointer<zuv::listItem> value);
    // Clears selectedWebchatSession when it is that session.
    void unselectWebchatSession(const QSharedPointer<zuv::listItem>& session);

    int unreadWebchatMessagesCount() const { return m_unreadWebchatMessagesCount; }
    void setUnreadWebchatMessagesCount(int value);

    // Clears selectedWebchatSession when the live chat with value's id is the selected one.
    Q_INVOKABLE void qmlUnselectWebchatSession(zuv::listItem* value);
    // Selects the entry of model (the list the view shows) with value's id;
    // nothing for a null model or the selection it already is.
    Q_INVOKABLE void qmlSetSelectedWebchatSessionHistory(zuv::listItem* value, zuv::list* model);

    // The manager that keeps the live chats; null: sessions reach none.
    zuv::webchatSessions* webchatSessionsManager() const { return m_webchatSessionsManager; }
    void setWebchatSessionsManager(zuv::webchatSessions* manager) { m_webchatSessionsManager = manager; }


    // Empties every list and selection, so that the items, which hold the
    // context, go before it.
    void clear();

Q_SIGNALS:
    void selectedQueueChanged();
    void selectedWebchatSessionChanged();
    void nextWaitingWebchatSessionChanged();
    void unreadWebchatMessagesCountChanged();
    void selectedWebchatSessionHistoryChanged();

protected:
    // For a subclass that sets a service after the start (a test's double).

private:
    void setUpViews();
    // Re-filters the own callers when the queues the user is an agent of
    // change: among all queues, or among the rows first to last.
    void followOwnQueues();
    void followOwnQueueRows(int first, int last);

    zuv::contactsModel* m_directory;
    QPointer<zuv::contact> m_ownUser;
    QString m_searchText;
    zuv::webchatSessions* m_webchatSessionsManager = nullptr;

    // Lists before the views over them, so that the views go first.
    zuv::list m_queues;
    zuv::list m_queuesCallers;
    zuv::list m_allQueuesHistory;
    zuv::list m_allQueuesWebchatsHistory;
    zuv::list m_omnigroups;
    zuv::list m_webchatSessions;
    zuv::list m_webchatSessionHistory;
    zuv::listProxy m_visibleQueues;
    zuv::listProxy m_queuesOwnCallers;
    zuv::listProxy m_reservedWebchatSessions;
    zuv::listProxy m_unreservedWebchatSessions;
    // Ids of the queues with an own membership, as the own callers were last filtered.
    QSet<QString> m_ownQueueIds;

    QSharedPointer<zuv::listItem> m_selectedQueue;
    QSharedPointer<zuv::listItem> m_selectedWebchatSession;
    QSharedPointer<zuv::listItem> m_nextWaitingWebchatSession;
    QSharedPointer<zuv::listItem> m_selectedWebchatSessionHistory;

    int m_unreadWebchatMessagesCount = 0;
};

} // namespace zuv
