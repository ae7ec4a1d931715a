#pragma once

#include "backend/pagedlist.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QSharedPointer>
#include <QString>

#include <optional>

Q_MOC_INCLUDE("backend/networkrequest.h")
Q_MOC_INCLUDE("contacts/contact.h")

namespace zuv {

class contact;
class messagingContext;
class networkRequest;
class smsMessage;
class websocket;

// The SMS sent from the account: sending, the paged list of the hub's sent
// messages (newest first) and the delivery confirmations of the event
// channel. GUI thread only.
class sms : public QObject
{
    Q_OBJECT
    // Messages the platform has, as it last said; -1 stops the paging.
    Q_PROPERTY(int allRowsCount READ allRowsCount NOTIFY allRowsCountChanged)

public:
    static constexpr int pageSize = 50;

    // context must outlive the manager; events may be null (no confirmations).
    sms(zuv::messagingContext& context, zuv::websocket* events, QObject* parent = nullptr);

    int allRowsCount() const { return m_pages.total(); }
    bool initialized() const { return m_initialized; }
    // A page request is in flight.
    bool loading() const { return m_pages.loading(); }

    // The mobile numbers of the contact, each followed by "; ".
    Q_INVOKABLE QString buildMobileNumbersString(zuv::contact* contact) const;
    // The editor's length counter: "<n> chars, <m> SMS", empty for no text.
    Q_INVOKABLE QString lengthText(const QString& text) const;

Q_SIGNALS:
    void allRowsCountChanged();

public Q_SLOTS:
    // Starts (or, after another sign-in, restarts) the list and the
    // confirmations.
    void init();
    // The next older page, unless one is on its way or all are in.
    void requestNextRows();
    // Sends body from sender to the valid numbers. Returns the request, whose
    // finished (accepted) or errorOccurred (refused) the caller may await; it
    // is deleted after that signal. Null when no number was valid.
    zuv::networkRequest* qmlSendRequest(const QString& sender, const QString& body, const QJsonArray& numbers);

private:
    // "SmsConfirmation" of the event channel.
    void onSmsConfirmation(const QJsonObject& payload);
    std::optional<zuv::pagedList::page> onPage(const QByteArray& body) const;
    void onSent(zuv::networkRequest& reply);
    void requestMessage(const zuv::smsMessage& message);
    // The held message with the item's id takes its values; true when there was one.
    bool updateHeld(const QSharedPointer<zuv::smsMessage>& item) const;
    // A message that is new to the list goes on top and counts.
    void insertNewest(const QSharedPointer<zuv::smsMessage>& item);

    zuv::messagingContext& m_context;
    bool m_initialized = false;
    // A new sign-in resets it: pages of the earlier list are dropped.
    zuv::pagedList m_pages{pageSize};
};

} // namespace zuv
