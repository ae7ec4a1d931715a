/*
 * Makes a call history manager on first request, on top of the chat fixture's messaging feature,
 * and calls whose earlier calls are parsed from JSON records. Both are held here until clear(),
 * which the destructor runs too.
 */
#include "historyfixture.h"

#include "chatsfixture.h"

#include "app/application.h"
#include "messaging/messagingfeature.h"
#include "app/models.h"
#include "calls/call.h"
#include "calls/callhistory.h"
#include "messaging/history.h"

historyFixture::historyFixture(zuv::application& app, chatsFixture& chats, QObject* parent)
    : QObject(parent)
    , m_app(app)
    , m_chats(chats)
{
}

// The rows go before the context they hold.
historyFixture::~historyFixture()
{
    clear();
}

QObject* historyFixture::history()
{
    if (!m_history)
        m_history = std::make_unique<zuv::history>(m_chats.messaging(), nullptr);
    return m_history.get();
}

QObject* historyFixture::callWithHistory(const QJsonArray& records)
{
    auto item = QSharedPointer<zuv::call>::create();
    QList<QSharedPointer<zuv::listItem>> rows;
    for (const QJsonValue& record : records) {
        auto row = QSharedPointer<zuv::callHistory>::create(nullptr, false);
        row->parseFromJSON(record.toObject());
        rows.append(row);
    }
    item->history()->insert(0, rows);
    m_calls.append(item);
    return item.get();
}

void historyFixture::clear()
{
    // The list and the counter belong to the messaging feature, not to the manager, so they are
    // reset even when no manager was made.
    m_chats.messaging().callHistory()->clear();
    m_chats.messaging().setUnreadMissedCallsCount(0);
    m_calls.clear();
    if (!m_history)
        return;
    m_history.reset();
    // Sent after the reset, so a binding that reads history again gets a newly built manager.
    Q_EMIT managerChanged();
}
