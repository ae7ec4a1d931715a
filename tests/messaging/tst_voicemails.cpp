// The voicemails manager against the platform stand-in, whose pushes arrive
// over the real event channel, with the search delay on a manual clock:
// paging both lists to their end, the search debounce and its encoding,
// stale pages dropped after a tab switch, the voicemail, ticket and counter
// events, read marks, the ticket actions as the platform gets them,
// refused removals and ticket changes, and downloads written once, replayed
// from the cache with the stand-in stopped, and never left half-written.
#include "tests/support/timescale.h"

#include "backend/restapimanager.h"
#include "backend/websocket.h"
#include "messaging/voicemail.h"
#include "messaging/voicemails.h"
#include "settings/notifications.h"
#include "tests/calls/platformsession.h"
#include "tests/messaging/testmessagingcontext.h"
#include "tests/support/manualclock.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <memory>

namespace {

using voicemailPtr = QSharedPointer<zuv::voicemail>;
using State = zuv::Ticket::Enum;

// The demo user's mailbox and its generated rows.
const QString mailbox = QStringLiteral("7001");
constexpr int personalRows = 120;
constexpr int addedTickets = 5;
constexpr int inProgressTickets = 12;
constexpr int closedTickets = 58;
// The own user may update tickets of the first department and only read
// those of the second.
const QString updatableDepartment = QStringLiteral("12");
const QString readOnlyDepartment = QStringLiteral("support");

#define WAIT_FOR(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, scaledMs(platformSession::waitMs))

// The manager on a context of its own, its search delay on a manual clock.
struct voicemailsRig
{
    explicit voicemailsRig(platformSession& session)
    {
        context.setRest(session.rest.get());
        context.setClock(&clock);
        for (int user = 1001; user <= 1008; ++user) {
            const QString id = QString::number(user);
            auto entry = context.addContact(id + "_user", id, "User" + id, "Surname");
            if (user == 1001)
                context.setOwnUserEntry(entry);
        }
        context.departmentPermissions = {{updatableDepartment, 2 | 4}, {readOnlyDepartment, 2}};
        manager = std::make_unique<zuv::voicemails>(context, session.events.get());
    }

    // The mailbox and its first page.
    bool load(int waitMs = platformSession::waitMs)
    {
        manager->init();
        // An emptied mailbox answers a count of 0.
        return QTest::qWaitFor(
            [&] { return !manager->loading() && (rows() > 0 || manager->allRowsCount() != zuv::voicemails::pageSize); },
            scaledMs(waitMs));
    }
    // Asks the next page and waits for it.
    bool nextPage()
    {
        const int before = rows();
        manager->requestNextRows();
        if (!manager->loading())
            return false;
        return QTest::qWaitFor([&] { return !manager->loading(); }, scaledMs(platformSession::waitMs)) &&
               rows() > before;
    }
    // Switches to the shared tab and waits for its first page.
    bool showShared(State state = State::Added)
    {
        manager->setSearchType(state);
        manager->setPersonalView(false);
        return QTest::qWaitFor([&] { return rows() > 0 && !manager->loading(); },
                               scaledMs(platformSession::waitMs));
    }
    // The window shows the voicemail tab.
    void onScreen(bool shown)
    {
        context.shell.currentModule = shown ? "voicemailsAndRecordings" : "chats";
        context.shell.currentSubmodule = shown ? "voicemails" : "";
        manager->updateModuleVisibility();
    }

    int rows() const { return context.voicemailList.count(); }
    voicemailPtr at(int row) const { return context.voicemailList.getAt(row).objectCast<zuv::voicemail>(); }
    // The first row that passes test.
    template <typename Test>
    voicemailPtr find(Test test) const
    {
        for (int row = 0; row < rows(); ++row) {
            if (voicemailPtr item = at(row); test(*item))
                return item;
        }
        return nullptr;
    }
    QStringList ids() const
    {
        QStringList ids;
        for (int row = 0; row < rows(); ++row)
            ids.append(at(row)->id());
        return ids;
    }
    qsizetype notices(const QString& header) const
    {
        return std::count_if(context.shown.cbegin(), context.shown.cend(),
                             [&](const auto& shown) { return shown.data.value("headerText").toString() == header; });
    }

    manualClock clock;
    testMessagingContext context;
    QAbstractItemModelTester tester{&context.voicemailList, QAbstractItemModelTester::FailureReportingMode::QtTest};
    std::unique_ptr<zuv::voicemails> manager;
};

QString queryValue(const QJsonValue& request, const QString& key)
{
    return QUrlQuery(request["query"].toString()).queryItemValue(key, QUrl::FullyEncoded);
}

} // namespace

class tst_voicemails : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void pagingToTheEnd_data();
    void pagingToTheEnd();
    void searchDebounced();
    void stalePageDropped();
    void newVoicemailEvent_data();
    void newVoicemailEvent();
    void ticketEvents();
    void unreadCountEvent();
    void notificationClick();
    void markAsReadOnlyOnce();
    void ticketActions();
    void refusedTicketChanges();
    void downloads();
    void failedRestartForgetsMailbox();
    void removal();
    void removalCountsUnheardOnce_data();
    void removalCountsUnheardOnce();
    void removeAll();
    void replayWithoutStandIn();

private:
    // The requests the stand-in got with that method and path below the API base.
    QJsonArray requestsTo(const QString& method, const QString& path);
    // Waits until that many replies came since spy began.
    bool replies(QSignalSpy& spy, int count);

    platformSession m_session;
    std::unique_ptr<voicemailsRig> m_rig;
    // The cache of every test's downloads, and what the plays put there.
    QTemporaryDir m_folder;
    QString m_playedVoicemailId;
    QString m_playedAttachment;
};

// The stand-in is not reset between the tests: a reset drops the event
// channel. The destructive tests come last.
void tst_voicemails::initTestCase()
{
    QVERIFY(m_folder.isValid());
    QVERIFY(m_session.start());
    // The stand-in makes its demo data on the first request, which takes a
    // busy machine long: once, with room for it.
    QVERIFY(voicemailsRig(m_session).load(6 * platformSession::waitMs));
}

void tst_voicemails::init()
{
    QVERIFY(m_session.platform.clearFailures());
    QVERIFY(m_session.platform.clearRequests());
    m_rig = std::make_unique<voicemailsRig>(m_session);
    m_rig->context.setCacheFolder(m_folder.filePath("cache"));
    QVERIFY(m_rig->load());
}

void tst_voicemails::cleanup()
{
    m_rig.reset();
}

QJsonArray tst_voicemails::requestsTo(const QString& method, const QString& path)
{
    return m_session.platform.requestsTo(method, "/v1" + path);
}

bool tst_voicemails::replies(QSignalSpy& spy, int count)
{
    return QTest::qWaitFor([&] { return spy.size() >= count; }, scaledMs(platformSession::waitMs));
}

void tst_voicemails::pagingToTheEnd_data()
{
    QTest::addColumn<bool>("personal");
    QTest::addColumn<State>("state");
    QTest::addColumn<int>("total");
    QTest::newRow("personal") << true << State::Added << personalRows;
    QTest::newRow("shared, new") << false << State::Added << addedTickets;
    QTest::newRow("shared, in progress") << false << State::InProgress << inProgressTickets;
    QTest::newRow("shared, closed") << false << State::Closed << closedTickets;
}

// Pages of 50 follow one another until the platform's count is reached;
// then nothing more is asked.
void tst_voicemails::pagingToTheEnd()
{
    QFETCH(bool, personal);
    QFETCH(State, state);
    QFETCH(int, total);
    if (!personal)
        QVERIFY(m_rig->showShared(state));
    QCOMPARE(m_rig->rows(), std::min(total, zuv::voicemails::pageSize));
    while (m_rig->rows() < m_rig->manager->allRowsCount())
        QVERIFY(m_rig->nextPage());
    QCOMPARE(m_rig->rows(), total);
    QCOMPARE(m_rig->manager->allRowsCount(), total);
    const QStringList ids = m_rig->ids();
    QCOMPARE(QSet<QString>(ids.cbegin(), ids.cend()).size(), total);

    const QString path = personal ? "/mailbox/" + mailbox + "/voicemail" : QString("/user/cms/ticket");
    const QJsonArray pages = requestsTo("GET", path);
    QCOMPARE(pages.size(), (total + 49) / 50);
    for (int page = 0; page < pages.size(); ++page) {
        QCOMPARE(queryValue(pages[page], "limit"), QString("50"));
        QCOMPARE(queryValue(pages[page], "limit_from"), QString::number(page * 50));
    }
    if (personal) {
        QCOMPARE(queryValue(pages[0], "order"), QString("DESC"));
    } else {
        const QString query = pages[0]["query"].toString();
        const QString stateText = zuv::voicemail::ticketStateToString(state);
        QVERIFY2(query.contains("filter%5B%5D=cms_ticket_state%3D" + stateText +
                                "&filter%5B%5D=cms_ticket_type%3Dcommon_vm&order_by=added_utc&order_dir=DESC"),
                 qPrintable(query));
        for (int row = 0; row < total; ++row) {
            QVERIFY(!m_rig->at(row)->ticketId().isEmpty());
            QCOMPARE(m_rig->at(row)->ticketState(), state);
        }
    }
    m_rig->manager->requestNextRows();
    QVERIFY(!m_rig->manager->loading());
}

// Typing empties the list at once; one page is asked 2000 ms after the
// last change, with the text percent-encoded.
void tst_voicemails::searchDebounced()
{
    // A caller's name with a space in it.
    const voicemailPtr named = m_rig->find([](const zuv::voicemail& item) { return item.name().contains(' '); });
    QVERIFY(named);
    const QString search = named->name();
    QVERIFY(m_session.platform.clearRequests());
    QSignalSpy replied(m_session.rest.get(), &QNetworkAccessManager::finished);
    m_rig->manager->setSearchText(search.left(2));
    QCOMPARE(m_rig->rows(), 0);
    m_rig->clock.advance(1500);
    m_rig->manager->setSearchText(search);
    QCOMPARE(m_rig->manager->searchText(), search);
    m_rig->clock.advance(1999);
    QVERIFY(!m_rig->manager->loading());
    m_rig->clock.advance(1);
    QVERIFY(m_rig->manager->loading());
    QVERIFY(replies(replied, 1));
    const QJsonArray pages = requestsTo("GET", "/mailbox/" + mailbox + "/voicemail");
    QCOMPARE(pages.size(), 1);
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(search));
    QVERIFY(encoded.contains("%20"));
    QCOMPARE(queryValue(pages[0], "search"), encoded);
    QCOMPARE(queryValue(pages[0], "limit_from"), QString("0"));
    WAIT_FOR(!m_rig->manager->loading());
    QVERIFY(m_rig->ids().contains(named->id()));
    QVERIFY(m_rig->manager->allRowsCount() < personalRows);

    // The ticket filter reloads at once.
    m_rig->manager->setSearchText({});
    QVERIFY(m_rig->showShared(State::Closed));
    QCOMPARE(m_rig->rows(), std::min(closedTickets, zuv::voicemails::pageSize));
}

// A page on its way when the tab changes belongs to the old list: it is
// dropped, and the new tab's page is asked at once.
void tst_voicemails::stalePageDropped()
{
    QSignalSpy replied(m_session.rest.get(), &QNetworkAccessManager::finished);
    QVERIFY(m_session.platform.setFailure("GET", "/user/cms/ticket", 0, 300, 1));
    m_rig->manager->setPersonalView(false);
    QVERIFY(m_rig->manager->loading());
    m_rig->manager->setPersonalView(true);
    QVERIFY(m_rig->manager->loading());
    QVERIFY(replies(replied, 2));
    WAIT_FOR(!m_rig->manager->loading());
    QCOMPARE(m_rig->rows(), 50);
    QCOMPARE(m_rig->manager->allRowsCount(), personalRows);
    for (int row = 0; row < m_rig->rows(); ++row)
        QVERIFY(m_rig->at(row)->ticketId().isEmpty());
}

void tst_voicemails::newVoicemailEvent_data()
{
    QTest::addColumn<bool>("personal");
    QTest::addColumn<bool>("notify");
    QTest::newRow("personal tab") << true << true;
    QTest::newRow("shared tab, notices off") << false << false;
}

// A new message counts as unread everywhere, but is listed only in the
// mailbox's own list.
void tst_voicemails::newVoicemailEvent()
{
    QFETCH(bool, personal);
    QFETCH(bool, notify);
    m_rig->context.preferences.notifications()->setNewVoicemail(notify);
    if (!personal)
        QVERIFY(m_rig->showShared());
    const int rows = m_rig->rows();
    const int all = m_rig->manager->allRowsCount();
    m_rig->context.setUnreadVoicemailsCount(4);
    const QJsonObject record{{"id", "vm-live"},
                             {"callerid", "\"User1003\" <1003>"},
                             {"datetime", "2026-06-15T09:30:00"},
                             {"duration", 12},
                             {"folder", "INBOX"},
                             {"remote_pbx_user_id", "1003"}};
    QVERIFY(m_session.platform.pushEvent("VoicemailWaiting", record) > 0);
    WAIT_FOR(m_rig->context.unreadVoicemailsCount() == 5);
    QCOMPARE(m_rig->rows(), personal ? rows + 1 : rows);
    QCOMPARE(m_rig->manager->allRowsCount(), personal ? all + 1 : all);
    QCOMPARE(m_rig->at(0)->id() == "vm-live", personal);
    QCOMPARE(m_rig->notices("Voicemail"), notify ? 1 : 0);
    if (notify) {
        const auto& shown = m_rig->context.shown.constLast();
        QCOMPARE(shown.id, QString("voicemailvm-live"));
        QCOMPARE(shown.data.value("subHeaderText").toString(), QString("User1003 Surname"));
        QCOMPARE(shown.data.value("origin").toInt(), int(zuv::NotificationOrigin::Voicemail));
    }

    // Without selected preferences the event is dropped.
    m_rig->context.sharedUser = nullptr;
    QVERIFY(m_session.platform.pushEvent("VoicemailWaiting", record) > 0);
    QVERIFY(m_session.platform.pushEvent("UnreadCount", QJsonObject{{"voicemail", 9}}) > 0);
    WAIT_FOR(m_rig->context.unreadVoicemailsCount() == 9);
    QCOMPARE(m_rig->rows(), personal ? rows + 1 : rows);
}

// A new shared ticket refreshes the counters and is announced; a changed
// one reloads the shared list only while it is on screen, and the open
// popup's ticket with it.
void tst_voicemails::ticketEvents()
{
    QVERIFY(m_rig->showShared());
    const voicemailPtr first =
        m_rig->find([](const zuv::voicemail& item) { return item.isValid() && item.canUpdateCmsDepartment(); });
    QVERIFY(first);
    const QString ticketId = first->ticketId();
    const QString ticketPath = "/user/cms/ticket/" + ticketId;

    QVERIFY(m_session.platform.pushEvent("ticket.added", QJsonObject{{"id", ticketId}, {"cms_ticket_type", "other"}}) > 0);
    QVERIFY(m_session.platform.pushEvent("ticket.added", QJsonObject{{"id", ticketId}, {"cms_ticket_type", "common_vm"}}) > 0);
    WAIT_FOR(m_rig->notices("Shared voicemail") == 1);
    QCOMPARE(requestsTo("GET", "/unread").size(), 1);
    QCOMPARE(requestsTo("GET", ticketPath).size(), 1);
    QCOMPARE(m_rig->context.shown.constLast().data.value("itemId").toString(), first->id());
    QCOMPARE(m_rig->rows(), std::min(addedTickets, zuv::voicemails::pageSize));
    QCOMPARE(m_rig->manager->allRowsCount(), addedTickets);

    // Another module in front: counters only.
    m_rig->onScreen(false);
    QVERIFY(m_session.platform.clearRequests());
    const QJsonObject updated{{"id", ticketId}, {"cms_ticket_type", "common_vm"}, {"cms_ticket_state", "added"}};
    QVERIFY(m_session.platform.pushEvent("ticket.updated", updated) > 0);
    WAIT_FOR(requestsTo("GET", "/unread").size() == 1);
    QVERIFY(m_rig->find([&](const zuv::voicemail& item) { return &item == first.data(); }));
    QCOMPARE(m_session.platform.requests().size(), 1);

    // On screen with the ticket open: the ticket and the list reload, the
    // popup keeps its ticket.
    m_rig->onScreen(true);
    m_rig->context.setSelectedVoicemail(first);
    first->setTicketState(State::InProgress);
    WAIT_FOR(requestsTo("PATCH", ticketPath).size() == 1);
    WAIT_FOR(requestsTo("GET", "/unread").size() >= 2 && !requestsTo("GET", ticketPath).isEmpty());
    WAIT_FOR(m_rig->manager->allRowsCount() == addedTickets - 1 && !m_rig->manager->loading());
    QCOMPARE(m_rig->context.selectedVoicemail(), first.data());
    QCOMPARE(first->ticketState(), State::InProgress);
    QVERIFY(!m_rig->find([&](const zuv::voicemail& item) { return item.ticketId() == ticketId; }));
    first->setTicketState(State::Added);
    WAIT_FOR(requestsTo("PATCH", ticketPath).size() == 2);
    WAIT_FOR(m_rig->manager->allRowsCount() == addedTickets && !m_rig->manager->loading());
}

void tst_voicemails::unreadCountEvent()
{
    m_rig->context.setUnreadVoicemailsCount(7);
    QVERIFY(m_session.platform.pushEvent("UnreadCount", QJsonObject{{"recording", 2}}) > 0);
    QVERIFY(m_session.platform.pushEvent("UnreadCount", QJsonObject{{"voicemail", 3}}) > 0);
    WAIT_FOR(m_rig->context.unreadVoicemailsCount() == 3);
}

void tst_voicemails::notificationClick()
{
    using zuv::NotificationAction;
    const auto voicemail = zuv::NotificationOrigin::Voicemail;
    m_rig->manager->actOnNotification(voicemail, "vm1", NotificationAction::Press, {});
    QVERIFY(m_rig->context.navigations.isEmpty());
    m_rig->manager->actOnNotification(voicemail, "vm1", NotificationAction::Open, {});
    QCOMPARE(m_rig->context.navigations.size(), 1);
    QCOMPARE(m_rig->context.navigations.at(0).module, QString("voicemails"));
}

// Only an unheard message lowers the counter, once.
void tst_voicemails::markAsReadOnlyOnce()
{
    const voicemailPtr unheard = m_rig->find([](const zuv::voicemail& item) { return item.unread(); });
    const voicemailPtr heard = m_rig->find([](const zuv::voicemail& item) { return !item.unread(); });
    QVERIFY(unheard && heard);
    m_rig->context.setUnreadVoicemailsCount(5);
    QSignalSpy replied(m_session.rest.get(), &QNetworkAccessManager::finished);
    unheard->markAsRead();
    unheard->markAsRead();
    heard->markAsRead();
    QVERIFY(replies(replied, 3));
    QCOMPARE(requestsTo("POST", "/unread/voicemail/" + unheard->id()).size(), 2);
    QCOMPARE(unheard->folder(), QString("Old"));
    QVERIFY(!unheard->unread());
    QCOMPARE(m_rig->context.unreadVoicemailsCount(), 4);
}

// Each action sends its method, path and form body; the item follows.
void tst_voicemails::ticketActions()
{
    QVERIFY(m_rig->showShared());
    const voicemailPtr ticket = m_rig->find([](const zuv::voicemail& item) {
        return item.canUpdateCmsDepartment() && !item.ticketOwnerItem();
    });
    QVERIFY(ticket);
    const QString path = "/user/cms/ticket/" + ticket->ticketId();
    QVERIFY(m_session.platform.clearRequests());

    ticket->assignTicket(true);
    WAIT_FOR(ticket->ticketOwnerItem());
    QCOMPARE(ticket->ticketOwnerItem()->id(), QString("1001_user"));
    ticket->assignTicket(false);
    WAIT_FOR(!ticket->ticketOwnerItem());
    ticket->setTicketState(State::InProgress);
    ticket->addTicketMessage(QString::fromUtf8("Ring back 15:00 & ask for Åsa"));
    QCOMPARE(ticket->ticketMessageText(), QString::fromUtf8("Ring back 15:00 & ask for Åsa"));
    ticket->quickCloseRequest();
    WAIT_FOR(requestsTo("PATCH", path).size() == 4);
    WAIT_FOR(requestsTo("POST", path + "/message").size() == 1);

    const QJsonArray patches = requestsTo("PATCH", path);
    QCOMPARE(patches[0]["body"].toString(), QString("owner_user_id=1001"));
    QCOMPARE(patches[1]["body"].toString(), QString("owner_user_id="));
    QCOMPARE(patches[2]["body"].toString(), QString("cms_ticket_state=inprogress"));
    QCOMPARE(patches[3]["body"].toString(), QString("cms_ticket_state=closed&owner_user_id=1001"));
    QCOMPARE(requestsTo("POST", path + "/message").at(0)["body"].toString(),
             QString("text=Ring%20back%2015%3A00%20%26%20ask%20for%20%C3%85sa&pbx_user_id=1001"));
    for (const QJsonValue& request : m_session.platform.requests()) {
        if (request["method"] != "GET")
            QCOMPARE(fakePlatformProcess::header(request.toObject(), "content-type"),
                     QString("application/x-www-form-urlencoded"));
    }

    // The reloaded ticket holds what the platform made of it.
    ticket->requestTicketDetails();
    WAIT_FOR(ticket->ticketState() == State::Closed && ticket->ticketOwnerItem());
    QCOMPARE(ticket->ticketMessageText(), QString::fromUtf8("Ring back 15:00 & ask for Åsa"));
}

// The platform refuses changes of a department the user may only read: the
// item goes back to what the ticket holds and the user is told.
void tst_voicemails::refusedTicketChanges()
{
    QVERIFY(m_rig->showShared());
    while (m_rig->rows() < m_rig->manager->allRowsCount())
        QVERIFY(m_rig->nextPage());
    const voicemailPtr ticket = m_rig->find([](const zuv::voicemail& item) {
        return item.canReadCmsDepartment() && !item.canUpdateCmsDepartment();
    });
    QVERIFY(ticket);
    const QString note = ticket->ticketMessageText();
    QSignalSpy replied(m_session.rest.get(), &QNetworkAccessManager::finished);
    QVERIFY(m_session.platform.setFailure("POST", "/user/cms/ticket/{id}/message", 500, 0, 1));
    ticket->setTicketState(State::Closed);
    QCOMPARE(ticket->ticketState(), State::Closed);
    ticket->addTicketMessage("not mine to write");
    ticket->assignTicket(true);
    QVERIFY(replies(replied, 3));
    WAIT_FOR(ticket->ticketState() == State::Added);
    QCOMPARE(ticket->ticketMessageText(), note);
    QVERIFY(!ticket->ticketOwnerItem());
    QCOMPARE(m_rig->context.shown.size(), 3);
}

// A removal waits for the platform: refused, the row stays; done, the row
// and the selection go and the count follows.
// A start whose mailbox request fails keeps nothing of the mailbox before:
// the list empties, the user is told, and "remove all" names no mailbox.
void tst_voicemails::failedRestartForgetsMailbox()
{
    m_rig->context.setSelectedVoicemail(m_rig->at(0));
    QVERIFY(m_session.platform.setFailure("GET", "/user/mailbox", 500, 0, 1));
    QSignalSpy replied(m_session.rest.get(), &QNetworkAccessManager::finished);
    m_rig->manager->init();
    QVERIFY(replies(replied, 1));
    WAIT_FOR(m_rig->notices("Voicemails could not be loaded") == 1);
    QCOMPARE(m_rig->rows(), 0);
    QVERIFY(!m_rig->context.selectedVoicemail());

    m_rig->manager->qmlRemoveAll();
    QCOMPARE(m_rig->notices("Voicemails not removed"), 1);
    m_rig->manager->requestNextRows();
    QVERIFY(!m_rig->manager->loading());
    QVERIFY(requestsTo("DELETE", "/mailbox/" + mailbox + "/voicemail").isEmpty());
}

void tst_voicemails::removal()
{
    const voicemailPtr item = m_rig->at(3);
    const QString path = "/mailbox/" + mailbox + "/voicemail/" + item->id();
    m_rig->context.setSelectedVoicemail(item);

    // A ticket whose voicemail has an own message's id is not the message.
    zuv::voicemail ticket(m_rig->context, mailbox);
    ticket.parseTicket({{"id", "1200001"},
                        {"attachment", QJsonObject{{"1", QJsonObject{{"type", "common_vm"},
                                                                     {"id", "1300001"},
                                                                     {"json_data", QJsonObject{{"id", item->id()}}}}}}}});
    m_rig->manager->qmlRemoveVoicemail(&ticket);

    QSignalSpy replied(m_session.rest.get(), &QNetworkAccessManager::finished);
    QVERIFY(m_session.platform.setFailure("DELETE", "/mailbox/{mailbox}/voicemail/{id}", 500, 0, 1));
    m_rig->manager->qmlRemoveVoicemail(item.data());
    QVERIFY(replies(replied, 1));
    QCOMPARE(m_rig->rows(), 50);
    QCOMPARE(m_rig->at(3), item);
    QCOMPARE(m_rig->context.selectedVoicemail(), item.data());
    QCOMPARE(m_rig->context.shown.size(), 1);

    m_rig->manager->qmlRemoveVoicemail(item.data());
    WAIT_FOR(m_rig->rows() == 49);
    QCOMPARE(requestsTo("DELETE", path).size(), 2);
    QCOMPARE(m_rig->manager->allRowsCount(), personalRows - 1);
    QVERIFY(!m_rig->context.selectedVoicemail());
    QVERIFY(!m_rig->ids().contains(item->id()));

    // The next page starts where the platform's list now goes on.
    QVERIFY(m_rig->nextPage());
    const QStringList ids = m_rig->ids();
    QCOMPARE(ids.size(), 99);
    QCOMPARE(QSet<QString>(ids.cbegin(), ids.cend()).size(), 99);
}

// The views mark a message read as they remove it; whichever reply comes
// first, an unheard message lowers the counter once and a heard one never.
void tst_voicemails::removalCountsUnheardOnce_data()
{
    QTest::addColumn<bool>("unheard");
    QTest::addColumn<bool>("readMark");
    QTest::addColumn<int>("counter");
    QTest::newRow("unheard, removed alone") << true << false << 4;
    QTest::newRow("unheard, read mark and removal") << true << true << 4;
    QTest::newRow("heard, read mark and removal") << false << true << 5;
}

void tst_voicemails::removalCountsUnheardOnce()
{
    QFETCH(bool, unheard);
    QFETCH(bool, readMark);
    QFETCH(int, counter);
    // A fresh message for each unheard case: the demo mailbox has few.
    if (unheard) {
        QVERIFY(!m_session.platform.leaveVoicemail(QJsonObject{{"folder", "INBOX"}}).isEmpty());
        WAIT_FOR(m_rig->rows() == 51);
    }
    const voicemailPtr item = m_rig->find([unheard](const zuv::voicemail& row) { return row.unread() == unheard; });
    QVERIFY(item);
    m_rig->context.setUnreadVoicemailsCount(5);
    QSignalSpy replied(m_session.rest.get(), &QNetworkAccessManager::finished);
    if (readMark)
        item->markAsRead();
    m_rig->manager->qmlRemoveVoicemail(item.data());
    QVERIFY(replies(replied, readMark ? 2 : 1));
    WAIT_FOR(!m_rig->ids().contains(item->id()));
    QCOMPARE(m_rig->context.unreadVoicemailsCount(), counter);
}

void tst_voicemails::removeAll()
{
    m_rig->context.setSelectedVoicemail(m_rig->at(0));
    m_rig->context.setUnreadVoicemailsCount(6);
    QSignalSpy replied(m_session.rest.get(), &QNetworkAccessManager::finished);
    QVERIFY(m_session.platform.setFailure("DELETE", "/mailbox/{mailbox}/voicemail", 500, 0, 1));
    m_rig->manager->qmlRemoveAll();
    QVERIFY(replies(replied, 1));
    QCOMPARE(m_rig->rows(), 50);
    QCOMPARE(m_rig->context.unreadVoicemailsCount(), 6);
    QCOMPARE(m_rig->context.shown.size(), 1);

    m_rig->manager->qmlRemoveAll();
    WAIT_FOR(m_rig->rows() == 0);
    QCOMPARE(m_rig->context.unreadVoicemailsCount(), 0);
    QVERIFY(!m_rig->context.selectedVoicemail());
    m_rig->manager->requestNextRows();
    WAIT_FOR(!m_rig->manager->loading());
    QCOMPARE(m_rig->rows(), 0);
    QCOMPARE(m_rig->manager->allRowsCount(), 0);
}

// A play downloads into the cache; a save always downloads; a refused
// download leaves no file.
void tst_voicemails::downloads()
{
    QVERIFY(m_rig->showShared());
    const voicemailPtr shared = m_rig->find([](const zuv::voicemail& item) { return !item.attachmentId().isEmpty(); });
    QVERIFY(shared);
    m_rig->manager->setPersonalView(true);
    WAIT_FOR(m_rig->rows() > 0 && !m_rig->manager->loading());
    const voicemailPtr personal = m_rig->at(0);
    const QString wavPath = "/mailbox/" + mailbox + "/voicemail/" + personal->id() + "/wav";

    QSignalSpy personalDone(personal.data(), &zuv::voicemail::downloadFinished);
    QSignalSpy sharedDone(shared.data(), &zuv::voicemail::downloadFinished);
    personal->setDownloading(true);
    personal->download(true);
    shared->download(true);
    WAIT_FOR(personalDone.size() == 1 && sharedDone.size() == 1);
    QVERIFY(!personal->downloading());
    const QString personalFile = m_rig->context.cacheDir() + "/voicemail_" + personal->id() + ".wav";
    const QString sharedFile = m_rig->context.cacheDir() + "/ticketAttachment_" + shared->attachmentId() + ".wav";
    QCOMPARE(personalDone.at(0), QVariantList({true, personalFile}));
    QCOMPARE(sharedDone.at(0), QVariantList({true, sharedFile}));
    QCOMPARE(requestsTo("GET", "/user/cms/ticket/attachment/" + shared->attachmentId() + "/download").size(), 1);
    for (const QString& file : {personalFile, sharedFile}) {
        QFile wav(file);
        QVERIFY(wav.open(QIODevice::ReadOnly));
        QVERIFY(wav.size() > 44);
        QCOMPARE(wav.read(4), QByteArray("RIFF"));
    }
    m_playedVoicemailId = personal->id();
    m_playedAttachment = shared->attachmentId();

    // Played again: the cache answers.
    personal->download(true);
    QCOMPARE(personalDone.size(), 2);
    QCOMPARE(requestsTo("GET", wavPath).size(), 1);

    // Refused: no file, no announcement, the user is told.
    const QString chosen = m_folder.filePath("saved.wav");
    QSignalSpy replied(m_session.rest.get(), &QNetworkAccessManager::finished);
    QVERIFY(m_session.platform.setFailure("GET", "/mailbox/{mailbox}/voicemail/{id}/wav", 404, 0, 1));
    personal->download(false, QUrl::fromLocalFile(chosen));
    QVERIFY(replies(replied, 1));
    QVERIFY(!QFile::exists(chosen));
    QCOMPARE(personalDone.size(), 2);
    QCOMPARE(m_rig->context.shown.size(), 1);

    // Cut after half the body: no file either.
    QVERIFY(m_session.platform.cutNextDownloads(1));
    personal->download(false, QUrl::fromLocalFile(chosen));
    WAIT_FOR(m_rig->context.shown.size() == 2);
    QVERIFY(!QFile::exists(chosen));
    QCOMPARE(personalDone.size(), 2);

    // A save downloads, each time.
    for (int save = 1; save <= 2; ++save) {
        personal->download(false, QUrl::fromLocalFile(chosen));
        WAIT_FOR(personalDone.size() == 2 + save);
        QCOMPARE(personalDone.last(), QVariantList({false, chosen}));
    }
    QCOMPARE(requestsTo("GET", wavPath).size(), 5);
    QVERIFY(QFile::exists(chosen));
    QCOMPARE(QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"saved.wav"}));
}

// Played again with the stand-in gone: from the cache, without a request.
// Stops the stand-in: the last test.
void tst_voicemails::replayWithoutStandIn()
{
    QVERIFY(!m_playedVoicemailId.isEmpty() && !m_playedAttachment.isEmpty());
    m_session.platform.stop();
    zuv::voicemail personal(m_rig->context, mailbox);
    personal.parseFromJSON({{"id", m_playedVoicemailId}});
    zuv::voicemail shared(m_rig->context, mailbox);
    shared.parseTicket({{"id", "1"},
                        {"attachment", QJsonObject{{"1", QJsonObject{{"type", "common_vm"},
                                                                     {"id", m_playedAttachment},
                                                                     {"json_data", QJsonObject{{"id", "1"}}}}}}}});
    QSignalSpy personalDone(&personal, &zuv::voicemail::downloadFinished);
    QSignalSpy sharedDone(&shared, &zuv::voicemail::downloadFinished);
    personal.download(true);
    QCOMPARE(personalDone.size(), 1);
    QCOMPARE(personalDone.at(0).at(1).toString(),
             m_rig->context.cacheDir() + "/voicemail_" + m_playedVoicemailId + ".wav");
    shared.download(true);
    QCOMPARE(sharedDone.size(), 1);
    QCOMPARE(sharedDone.at(0).at(1).toString(),
             m_rig->context.cacheDir() + "/ticketAttachment_" + m_playedAttachment + ".wav");

    // A save needs the platform: refused, and told.
    const QString chosen = m_folder.filePath("offline.wav");
    personal.download(false, QUrl::fromLocalFile(chosen));
    WAIT_FOR(m_rig->context.shown.size() == 1);
    QCOMPARE(personalDone.size(), 1);
    QVERIFY(!QFile::exists(chosen));
}

QTEST_GUILESS_MAIN(tst_voicemails)
#include "tst_voicemails.moc"
