#pragma once

#include "backend/notificationhandler.h"
#include "backend/pagedlist.h"
#include "base/ticket.h"

#include <QJsonObject>
#include <QObject>
#include <QSharedPointer>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace zuv {

class messagingContext;
class networkRequest;
class timer;
class tone;
class voicemail;
class websocket;

// The user's voicemail: the own mailbox and the shared voicemail tickets of
// the user's departments, one of them at a time in the hub's voicemail
// list, loaded page by page (newest first), searched and, for tickets,
// filtered by state. Keeps the unread counters, inserts new messages that
// the event channel announces, shows their notices and plays the tone,
// reacts to ticket changes and removes messages. GUI thread only.
class voicemails : public QObject, public zuv::notificationHandler
{
    Q_OBJECT
    // Rows the platform holds for the current view and filter.
    Q_PROPERTY(int allRowsCount READ allRowsCount NOTIFY allRowsCountChanged)
    // The own mailbox (true) or the shared tickets.
    Q_PROPERTY(bool personalView READ personalView WRITE setPersonalView NOTIFY personalViewChanged)
    // As the user typed it.
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    // The ticket state the shared view shows.
    Q_PROPERTY(zuv::Ticket::Enum searchType READ searchType WRITE setSearchType NOTIFY searchTypeChanged)

public:
    static constexpr int pageSize = 50;
    static constexpr int searchDelayMs = 2000;

    // context must outlive the manager; events may be null (no pushed
    // changes).
    voicemails(zuv::messagingContext& context, zuv::websocket* events, QObject* parent = nullptr);
    ~voicemails() override;

    int allRowsCount() const { return m_pages.total(); }
    bool personalView() const { return m_personalView; }
    void setPersonalView(bool value);
    QString searchText() const { return m_pages.search(); }
    void setSearchText(const QString& value);
    zuv::Ticket::Enum searchType() const { return m_searchType; }
    void setSearchType(zuv::Ticket::Enum value);
    QString mailboxId() const { return m_mailboxId; }
    // A page request is in flight.
    bool loading() const { return m_pages.loading(); }

Q_SIGNALS:
    void allRowsCountChanged();
    void searchTextChanged();
    void notificationReady();
    void personalViewChanged();
    void searchTypeChanged();

public Q_SLOTS:
    void init();
    void requestNextRows();
    void requestPersonalVoicemailsRows();
    void requestCommonVoicemailsRows();
    // Removes the row once the platform has removed the message; a refused
    // removal keeps it and tells the user.
    void qmlRemoveVoicemail(zuv::voicemail* voicemail);
    void qmlRemoveAll();
    void playNotification();
    // The window's current module or submodule changed.
    void updateModuleVisibility();
    // A click on a voicemail notice opens the voicemails.
    void actOnNotification(zuv::NotificationOrigin::Enum origin, const QString& itemId,
                           zuv::NotificationAction::Enum action, const QString& text) override;
    // Events of the event channel.
    void onUnreadCount(const QJsonObject& object);
    void onTicketUpdated(const QJsonObject& object);
    void ticketCreatedEvent(const QJsonObject& object);
    void voicemailEvent(const QJsonObject& object);

private Q_SLOTS:
    void reset(bool delayed);

private:
    void connectEvents(zuv::websocket* events);
    QSharedPointer<zuv::voicemail> newItem() const;
    // Empties the list and drops the pages on their way; the selection
    // goes too unless keepSelection.
    void clearList(bool keepSelection);
    // The mailbox is unknown: nothing of a previous one stays, and the user hears why.
    void mailboxFailed();
    // Asks the first page at once, or searchDelayMs after the last call.
    void restart(bool delayed);
    // The query of the page at offset comes from pageQuery.
    void requestPage(const QStringList& segments, const std::function<zuv::apiUrl::queryItems(int offset)>& pageQuery,
                     bool personal);
    std::optional<zuv::pagedList::page> applyPage(zuv::networkRequest& reply, bool personal);
    void showItemNotification(const zuv::voicemail& item, const QString& title) const;
    void clearSelectionOf(const QString& id) const;
    bool sharedViewOnScreen() const { return !m_personalView && m_moduleVisible; }

    zuv::messagingContext& m_context;
    bool m_initialized = false;
    bool m_personalView = true;
    bool m_moduleVisible = false;
    QString m_mailboxId;
    std::unique_ptr<zuv::tone> m_notificationTone;
    zuv::Ticket::Enum m_searchType = zuv::Ticket::Added;
    std::unique_ptr<zuv::timer> m_reloadTimer;
    // Holds the search; reset with the list: a page asked before it is dropped.
    zuv::pagedList m_pages{pageSize};
};

} // namespace zuv
