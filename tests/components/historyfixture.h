#pragma once

#include <QJsonArray>
#include <QList>
#include <QObject>
#include <QSharedPointer>

#include <memory>

namespace zuv {
class application;
class call;
class history;
} // namespace zuv

class chatsFixture;

// A history manager for the call history views' cases, filling the hub's
// list from the chat fixture's recording platform: a case sets the page
// reply (chatsFixture.setReply) and reads what the views asked
// (chatsFixture.requests). The directory is the program's: fill it first
// (contactsFixture.fill()).
//
//     chatsFixture.setReply("GET /user/call/history", 200, {show: "all", count: 1, calls: [record]})
//     page.manager = historyFixture.history
//     historyFixture.history.init()
class historyFixture : public QObject
{
    Q_OBJECT
    // The fixture's manager (a zuv::history).
    Q_PROPERTY(QObject* history READ history NOTIFY managerChanged)

public:
    // app and chats must outlive the fixture.
    historyFixture(zuv::application& app, chatsFixture& chats, QObject* parent = nullptr);
    ~historyFixture() override;

    QObject* history();

    // A zuv::call of no platform whose earlier calls are rows read from the
    // records, as the call's fetcher fills them; it lives until clear().
    Q_INVOKABLE QObject* callWithHistory(const QJsonArray& records);
    // Empties the list and the missed-call counter and drops the calls made;
    // the next manager starts afresh.
    Q_INVOKABLE void clear();

Q_SIGNALS:
    void managerChanged();

private:
    zuv::application& m_app;
    chatsFixture& m_chats;
    std::unique_ptr<zuv::history> m_history;
    QList<QSharedPointer<zuv::call>> m_calls;
};
