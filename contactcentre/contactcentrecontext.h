#pragma once

#include <QJsonObject>
#include <QSharedPointer>
#include <QString>

namespace zuvPref {
class user;
} // namespace zuvPref

namespace zuv {

class contact;
class contactsModel;
class list;
class listItem;
class listProxy;
class restAPIManager;
class timeSource;
class webchatSessions;

// What the contact centre's items and managers use outside their layer: the
// REST layer, the clock and the directory below it, and the model hub's
// shared lists, selection, desktop notifications and navigation above it,
// which the composition root implements. The context must outlive the items
// that hold it. A missing service (null) reads as "none": no request is
// sent, nothing is found, added or shown.
class contactCentreContext
{
public:
    virtual ~contactCentreContext() = default;

    // A context without any service: no requests, no lists, the system
    // clock; nothing is shown.
    static const contactCentreContext& none();

    virtual zuv::restAPIManager* rest() const = 0;
    // Never null.
    virtual zuv::timeSource* time() const = 0;
    // The company directory: look-ups by list id and number, and the
    // member-selection popup.
    virtual zuv::contactsModel* directory() const = 0;
    // The selected account's shared preferences (stored queue order,
    // notification switches); null while no account is selected.
    virtual zuvPref::user* sharedPreferences() const = 0;
    // The signed-in user's directory entry; null until the directory has it.
    virtual zuv::contact* ownUser() const = 0;

    // The hub's lists: every queue in display order, the callers waiting in
    // any queue, the call and web chat history of all queues together, the
    // omnichannel groups with a web chat channel.
    virtual zuv::list* queues() const = 0;
    virtual zuv::listProxy* visibleQueues() const = 0;
    virtual zuv::list* queuesCallers() const = 0;
    virtual zuv::list* allQueuesHistory() const = 0;
    virtual zuv::list* allQueuesWebchatsHistory() const = 0;
    virtual zuv::list* omnigroups() const = 0;
    virtual QString searchText() const = 0;
    virtual zuv::listItem* selectedQueue() const = 0;
    virtual void setSelectedQueue(const QSharedPointer<zuv::listItem>& queue) const = 0;

    // The live web chat: the hub's sessions, its views of the chats the
    // user holds and of those waiting in the user's queues, the user's own
    // ended chats, the selected chat, the chat the reserve button takes
    // next and the number of held chats with unread messages; and the
    // manager that keeps them (null: sessions reach no manager).
    virtual zuv::list* webchatSessions() const = 0;
    virtual zuv::listProxy* reservedWebchatSessions() const = 0;
    virtual zuv::listProxy* unreservedWebchatSessions() const = 0;
    virtual zuv::list* webchatSessionHistory() const = 0;
    virtual zuv::listItem* selectedWebchatSession() const = 0;
    virtual void setSelectedWebchatSession(const QSharedPointer<zuv::listItem>& session) const = 0;
    // Clears the selection when it is that session.
    virtual void unselectWebchatSession(const QSharedPointer<zuv::listItem>& session) const = 0;
    virtual zuv::listItem* nextWaitingWebchatSession() const = 0;
    virtual void setNextWaitingWebchatSession(const QSharedPointer<zuv::listItem>& session) const = 0;
    virtual int unreadWebchatMessagesCount() const = 0;
    virtual void setUnreadWebchatMessagesCount(int count) const = 0;
    virtual zuv::webchatSessions* webchatSessionsManager() const = 0;

    // The main window's desktop notifications and module navigation.
    virtual void showNotification(const QString& id, const QString& type, int timeout,
                                  const QJsonObject& data) const = 0;
    virtual void removeNotification(const QString& id) const = 0;
    virtual void navigateTo(const QString& module, const QJsonObject& initData) const = 0;
    // Whether the main window has the focus; false without a window.
    virtual bool isWindowActive() const = 0;
};

} // namespace zuv
