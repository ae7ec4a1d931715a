// Every paged list of messaging and the contact centre against the platform
// stand-in, one table: a row pushed while a page is on its way is listed
// once and the next page starts after it; with a search active, a pushed
// row the search would not find leaves the next page's offset; a failed
// page is asked again at the same offset; a short page ends the list.
// Pushes are the managers' own event handlers, run between the page's
// request and its reply. A list the platform serves oldest first takes its
// live rows at the end, beyond the pages until the last one brings them.
#include "tests/support/timescale.h"

#include "backend/restapimanager.h"
#include "backend/websocket.h"
#include "contactcentre/allcallers.h"
#include "contactcentre/queue.h"
#include "contactcentre/webchathistory.h"
#include "contactcentre/webchatsession.h"
#include "contactcentre/webchatsessions.h"
#include "messaging/chat.h"
#include "messaging/chatmessage.h"
#include "messaging/history.h"
#include "messaging/recordings.h"
#include "messaging/sms.h"
#include "messaging/voicemails.h"
#include "tests/contactcentre/testcontactcentrecontext.h"
#include "tests/fakeplatform/fakeplatformprocess.h"
#include "tests/messaging/testmessagingcontext.h"
#include "tests/support/manualclock.h"

#include <QJsonArray>
#include <QSet>
#include <QTest>
#include <QUrlQuery>

#include <functional>
#include <memory>

namespace {

constexpr int waitMs = 5000;

// One paged list as the table drives it.
struct pagedUser
{
    // The pages' path under the API base.
    QString path;
    int pageSize = 0;
    zuv::list* rows = nullptr;
    // A page reply holding these rows, with the platform's count.
    std::function<QJsonObject(const QJsonArray& rows, int count)> page;
    // A row as the platform writes it; text is what its search looks in.
    std::function<QJsonObject(const QString& id, const QString& text)> row;
    // Starts the list: its first page goes out.
    std::function<void()> start;
    std::function<void()> fetchMore;
    std::function<bool()> loading;
    // Null for a list whose platform gives no count.
    std::function<int()> total;
    // The row as the event channel announces it; null for a list that has
    // no live rows.
    std::function<void(const QJsonObject& row)> push;
    // Sets the search text; null for a list that is not searched.
    std::function<void(const QString& text)> search;
    // The platform serves the oldest rows first; live rows join the end.
    bool oldestFirst = false;
};

// Every user of the paging on contexts of its own, the clock standing
// still (no debounce fires), pushes delivered by the event channel's
// signals.
struct pagedRig
{
    explicit pagedRig(zuv::restAPIManager* rest)
    {
        messaging.setRest(rest);
        messaging.setClock(&clock);
        contactCentre.restManager = rest;
        contactCentre.clock = &clock;
        room->setId("room1");
        messaging.chatList.append(room);
        salesQueue->parseFromJSON({{"id", "5"}, {"name", "Sales"}});
        contactCentre.setOwnUserEntry(contactCentre.addContact("7_user", "7", "Own"));
        liveChat = webchat.onSessionCreated({{"session_id", "s1"}});
        pastChat->parseFromJSON({{"session_id", "812"}});
    }

    pagedUser user(const QString& name);
    template <typename Owner>
    pagedUser cdrUser(Owner& owner, int pageSize, zuv::list* rows,
                      void (Owner::*insert)(const QSharedPointer<zuv::queueHistory>&));

    manualClock clock;
    testMessagingContext messaging;
    testContactCentreContext contactCentre;
    zuv::websocket events;
    zuv::history history{messaging, &events};
    zuv::voicemails voicemails{messaging, &events};
    zuv::recordings recordings{messaging, &events};
    zuv::sms sms{messaging, &events};
    QSharedPointer<zuv::chat> room = QSharedPointer<zuv::chat>::create(messaging);
    zuv::allCallers callers{contactCentre};
    QSharedPointer<zuv::queue> salesQueue = QSharedPointer<zuv::queue>::create(contactCentre);
    zuv::webchatSessions webchat{contactCentre, &events, nullptr, nullptr};
    QSharedPointer<zuv::webchatSession> liveChat;
    QSharedPointer<zuv::webchatHistory> pastChat = QSharedPointer<zuv::webchatHistory>::create(contactCentre);
};

QJsonObject withRows(const QString& key, const QJsonArray& rows, int count, QJsonObject page = {})
{
    page.insert(key, rows);
    page.insert("count", count);
    return page;
}

pagedUser pagedRig::user(const QString& name)
{
    pagedUser user;
    if (name == "history") {
        user = {"/user/call/history", zuv::history::pageSize, &messaging.callHistoryList,
                [](const QJsonArray& rows, int count) { return withRows("calls", rows, count, {{"show", "all"}}); },
                [](const QString& id, const QString& text) {
                    return QJsonObject{{"id", id}, {"calldate", "2026-12-14T09:00:00Z"}, {"direction", "IN"},
                                       {"disposition", "ANSWER"}, {"src", text}, {"dst", "201"}};
                },
                [this] { history.init(); }, [this] { history.requestNextRows(); },
                [this] { return history.loading(); }, [this] { return history.allRowsCount(); },
                [this](const QJsonObject& row) { Q_EMIT events.cdrEvent(row); },
                [this](const QString& text) { history.setSearchText(text); }};
    } else if (name == "voicemail") {
        user = {"/mailbox/mb1/voicemail", zuv::voicemails::pageSize, &messaging.voicemailList,
                [](const QJsonArray& rows, int count) { return withRows("voicemails", rows, count); },
                [](const QString& id, const QString& text) { return QJsonObject{{"id", id}, {"callerid", text}}; },
                [this] { voicemails.requestNextRows(); }, [this] { voicemails.requestNextRows(); },
                [this] { return voicemails.loading(); }, [this] { return voicemails.allRowsCount(); },
                [this](const QJsonObject& row) { Q_EMIT events.voicemailEvent(row); },
                [this](const QString& text) { voicemails.setSearchText(text); }};
    } else if (name == "recordings") {
        user = {"/user/recordings", zuv::recordings::pageSize, &messaging.recordingList,
                [](const QJsonArray& rows, int count) { return withRows("recordings", rows, count); },
                [](const QString& id, const QString& text) {
                    return QJsonObject{{"id", id}, {"duration", 5}, {"remote_callerid", text}};
                },
                [this] { recordings.init(); }, [this] { recordings.requestNextRows(); },
                [this] { return recordings.loading(); }, [this] { return recordings.allRowsCount(); },
                [this](const QJsonObject& row) { Q_EMIT events.recordingEvent(row); },
                [this](const QString& text) { recordings.setSearchText(text); }};
    } else if (name == "sms") {
        user = {"/user/sms", zuv::sms::pageSize, &messaging.smsList,
                [](const QJsonArray& rows, int count) { return withRows("sms", rows, count); },
                [](const QString& id, const QString& text) { return QJsonObject{{"id", id}, {"body", text}}; },
                [this] { sms.init(); }, [this] { sms.requestNextRows(); }, [this] { return sms.loading(); },
                [this] { return sms.allRowsCount(); },
                [this](const QJsonObject& row) { Q_EMIT events.smsConfirmationEvent(row); }, nullptr};
    } else if (name == "chat") {
        user = {"/chat/room/room1/messages", zuv::chat::pageSize, room->messages(),
                [](const QJsonArray& rows, int count) { return withRows("messages", rows, count); },
                [](const QString& id, const QString& text) {
                    return QJsonObject{{"id", id}, {"pbx_chat_room_id", "room1"}, {"message", text}};
                },
                [this] { room->requestNextRows(); }, [this] { room->requestNextRows(); },
                [this] { return room->loading(); }, [this] { return room->allRowsCount(); },
                [this](const QJsonObject& row) {
                    auto message = QSharedPointer<zuv::chatMessage>::create(messaging);
                    message->parseFromJSON(row);
                    room->pushMessage(message);
                },
                nullptr};
    } else if (name == "web chat messages") {
        user = {"/user/webchat/session/s1/message", zuv::webchatSession::messagePageSize, liveChat->messages(),
                [](const QJsonArray& rows, int count) { return withRows("messages", rows, count); },
                [](const QString& id, const QString& text) {
                    return QJsonObject{{"message_id", id}, {"session_id", "s1"}, {"pbx_user_id", "0"},
                                       {"text_msg", text}, {"event_type", "text"}};
                },
                [this] { liveChat->fetchMessages(); }, [this] { liveChat->fetchMessages(); },
                [this] { return liveChat->isLoading(); }, [this] { return liveChat->messageTotal(); },
                [this](const QJsonObject& row) { Q_EMIT events.webchatMessageCreatedEvent(row); }, nullptr, true};
    } else if (name == "web chat events") {
        user = {"/user/webchat/session/812/history", pastChat->eventsPageSize(), pastChat->events(),
                [](const QJsonArray& rows, int) { return QJsonObject{{"items", QJsonObject{{"events", rows}}}}; },
                [](const QString&, const QString& text) {
                    return QJsonObject{{"event_type", "text"}, {"pbx_user_id", "0"}, {"text_msg", text}};
                },
                [this] { pastChat->getMoreEvents(); }, [this] { pastChat->getMoreEvents(); },
                [this] { return pastChat->isLoading(); }, nullptr, nullptr, nullptr};
    } else if (name == "queue") {
        user = cdrUser(*salesQueue, 50, salesQueue->history(), &zuv::queue::insertHistory);
    } else if (name == "all callers") {
        user = cdrUser(callers, callers.cdrPageSize(), &contactCentre.allHistoryList, &zuv::allCallers::insertCdr);
    }
    return user;
}

// The queue's and the all-queues view's call records page alike.
template <typename Owner>
pagedUser pagedRig::cdrUser(Owner& owner, int pageSize, zuv::list* rows,
                            void (Owner::*insert)(const QSharedPointer<zuv::queueHistory>&))
{
    return {"/queue/cdr", pageSize, rows,
            [](const QJsonArray& page, int count) { return withRows("cdr", page, count); },
            [](const QString& id, const QString& text) { return QJsonObject{{"id", id}, {"src", text}}; },
            [&owner] { owner.requestNextCdrRows(); }, [&owner] { owner.requestNextCdrRows(); },
            [&owner] { return owner.cdrLoading(); }, [&owner] { return owner.allCdrRowsCount(); },
            [this, &owner, insert](const QJsonObject& row) {
                auto record = QSharedPointer<zuv::queueHistory>::create(contactCentre);
                record->parseFromJSON(row);
                (owner.*insert)(record);
            },
            nullptr};
}

const QStringList users{"history", "voicemail", "recordings", "sms", "chat", "web chat messages",
                        "web chat events", "queue", "all callers"};
// The users whose platform lists are searched.
const QStringList searchedUsers{"history", "voicemail", "recordings"};
// The users whose lists take no live rows.
const QStringList unpushedUsers{"web chat events"};

} // namespace

class tst_pagedLists : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void paging_data();
    void paging();

private:
    // count rows from the first on, their ids named by prefix, all with text.
    QJsonArray rows(const pagedUser& user, const QString& prefix, int first, int count, const QString& text) const;
    bool serve(const pagedUser& user, const QJsonArray& rows, int count);
    // The limit_from of every page asked so far.
    QStringList offsets(const pagedUser& user);
    bool idle(const pagedUser& user);

    void pushDuringPage(const pagedUser& user);
    void pushDuringPageOldestFirst(const pagedUser& user);
    void pushOutsideSearch(const pagedUser& user);
    void failedPage(const pagedUser& user);
    void endOfList(const pagedUser& user);

    fakePlatformProcess m_platform;
    std::unique_ptr<zuv::restAPIManager> m_rest;
    std::unique_ptr<pagedRig> m_rig;
};

void tst_pagedLists::initTestCase()
{
    QVERIFY2(m_platform.start(), qPrintable(m_platform.errorString()));
    qputenv("ZUV_API_URL", m_platform.apiUrl().toUtf8());
    m_rest = std::make_unique<zuv::restAPIManager>();
    m_rest->setAccessToken(fakePlatformProcess::defaultToken);
    QVERIFY(m_platform.setReply("GET", "/user/mailbox", {{"json", QJsonObject{{"uniqueid", "mb1"}}}}));
}

void tst_pagedLists::init()
{
    m_rig = std::make_unique<pagedRig>(m_rest.get());
    // The mailbox is known before a case starts; its first page fails.
    QVERIFY(m_platform.setFailure("GET", "/mailbox/mb1/voicemail", 500, 0, 1));
    m_rig->voicemails.init();
    QVERIFY(QTest::qWaitFor(
        [this] { return !m_rig->voicemails.mailboxId().isEmpty() && !m_rig->voicemails.loading(); },
        scaledMs(waitMs)));
    QVERIFY(m_platform.clearFailures());
    QVERIFY(m_platform.clearRequests());
}

void tst_pagedLists::cleanup()
{
    m_rig.reset();
}

QJsonArray tst_pagedLists::rows(const pagedUser& user, const QString& prefix, int first, int count,
                               const QString& text) const
{
    QJsonArray result;
    for (int row = first; row < first + count; ++row)
        result.append(user.row(prefix + QString::number(row), text));
    return result;
}

bool tst_pagedLists::serve(const pagedUser& user, const QJsonArray& rows, int count)
{
    return m_platform.setReply("GET", user.path, {{"json", user.page(rows, count)}});
}

QStringList tst_pagedLists::offsets(const pagedUser& user)
{
    QStringList result;
    for (const QJsonValue& request : m_platform.requestsTo("GET", "/v1" + user.path))
        result.append(QUrlQuery(request["query"].toString()).queryItemValue("limit_from"));
    return result;
}

bool tst_pagedLists::idle(const pagedUser& user)
{
    return QTest::qWaitFor([&user] { return !user.loading(); }, scaledMs(waitMs));
}

void tst_pagedLists::paging_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("behaviour");
    const QStringList behaviours{"push during a page", "push outside the search", "failed page", "end of list"};
    for (const QString& behaviour : behaviours) {
        for (const QString& name : users) {
            if (behaviour == QLatin1String("push outside the search") && !searchedUsers.contains(name))
                continue;
            if (behaviour == QLatin1String("push during a page") && unpushedUsers.contains(name))
                continue;
            QTest::addRow("%s: %s", qPrintable(name), qPrintable(behaviour)) << name << behaviour;
        }
    }
}

void tst_pagedLists::paging()
{
    QFETCH(QString, user);
    QFETCH(QString, behaviour);
    const pagedUser subject = m_rig->user(user);
    if (behaviour == "push during a page" && subject.oldestFirst)
        pushDuringPageOldestFirst(subject);
    else if (behaviour == "push during a page")
        pushDuringPage(subject);
    else if (behaviour == "push outside the search")
        pushOutsideSearch(subject);
    else if (behaviour == "failed page")
        failedPage(subject);
    else
        endOfList(subject);
}

// The platform answers the first page after the row "new" joined its top:
// the page repeats it, and the held rows then reach one further.
void tst_pagedLists::pushDuringPage(const pagedUser& user)
{
    const int size = user.pageSize;
    QJsonArray first = rows(user, "a", 1, size - 1, "555");
    first.prepend(user.row("new", "555"));
    QVERIFY(serve(user, first, 3 * size));
    user.start();
    QVERIFY(user.loading());
    user.push(user.row("new", "555"));
    QVERIFY(idle(user));

    QCOMPARE(user.rows->count(), size);
    QSet<QString> ids;
    for (const QSharedPointer<zuv::listItem>& row : user.rows->items())
        ids.insert(row->id());
    QCOMPARE(ids.size(), size);

    QVERIFY(serve(user, rows(user, "a", size, size, "555"), 3 * size));
    user.fetchMore();
    QVERIFY(idle(user));
    QCOMPARE(offsets(user), (QStringList{"0", QString::number(size)}));
    QCOMPARE(user.rows->count(), 2 * size);
}

// Oldest first, the row "new" joins the platform's end while the first page
// is on its way: the next page starts where the pages stopped, goes in above
// it, and, being the last, brings it without listing it twice.
void tst_pagedLists::pushDuringPageOldestFirst(const pagedUser& user)
{
    const int size = user.pageSize;
    QVERIFY(serve(user, rows(user, "a", 0, size, "555"), 2 * size - 1));
    user.start();
    QVERIFY(user.loading());
    user.push(user.row("new", "555"));
    QVERIFY(idle(user));
    QCOMPARE(user.rows->count(), size + 1);
    QCOMPARE(user.total(), 2 * size);

    QJsonArray last = rows(user, "a", size, size - 1, "555");
    last.append(user.row("new", "555"));
    QVERIFY(serve(user, last, 2 * size));
    user.fetchMore();
    QVERIFY(idle(user));
    QCOMPARE(offsets(user), (QStringList{"0", QString::number(size)}));
    QCOMPARE(user.rows->count(), 2 * size);
    QCOMPARE(user.rows->itemAt(2 * size - 1)->id(), QStringLiteral("new"));
    QCOMPARE(user.rows->itemAt(2 * size - 2)->id(), "a" + QString::number(2 * size - 2));

    user.fetchMore();
    QVERIFY(!user.loading());
    QCOMPARE(offsets(user).size(), 2);
}

// A pushed row is listed while the search is on, but the platform's pages
// for the search do not hold it: the next page starts at the found rows.
void tst_pagedLists::pushOutsideSearch(const pagedUser& user)
{
    const int size = user.pageSize;
    user.search("555");
    QVERIFY(serve(user, rows(user, "m", 0, size, "+4930555"), 3 * size));
    user.start();
    QVERIFY(idle(user));
    user.push(user.row("other", "+4930999"));
    user.push(user.row("found", "+4930555"));
    QCOMPARE(user.rows->count(), size + 2);

    QVERIFY(serve(user, rows(user, "m", size, size, "+4930555"), 3 * size + 1));
    user.fetchMore();
    QVERIFY(idle(user));
    QCOMPARE(offsets(user).last(), QString::number(size + 1));
    QCOMPARE(user.rows->count(), 2 * size + 2);
}

// A failed page keeps the list as it was; asked again, the same page comes.
void tst_pagedLists::failedPage(const pagedUser& user)
{
    const int size = user.pageSize;
    QVERIFY(serve(user, rows(user, "a", 0, size, "555"), 2 * size));
    QVERIFY(m_platform.setFailure("GET", user.path, 500, 0, 1));
    user.start();
    QVERIFY(idle(user));
    QCOMPARE(user.rows->count(), 0);

    user.fetchMore();
    QVERIFY(user.loading());
    QVERIFY(idle(user));
    QCOMPARE(user.rows->count(), size);
    QCOMPARE(offsets(user), (QStringList{"0", "0"}));
    if (user.total)
        QCOMPARE(user.total(), 2 * size);
}

// A short page is the last, whatever count the platform gave.
void tst_pagedLists::endOfList(const pagedUser& user)
{
    const int held = user.pageSize / 2;
    QVERIFY(serve(user, rows(user, "a", 0, held, "555"), 10 * user.pageSize));
    user.start();
    QVERIFY(idle(user));
    QCOMPARE(user.rows->count(), held);
    if (user.total)
        QCOMPARE(user.total(), held);

    user.fetchMore();
    QVERIFY(!user.loading());
    QCOMPARE(offsets(user), QStringList{"0"});
}

QTEST_MAIN(tst_pagedLists)
#include "tst_pagedlists.moc"
