// The live web chat's manager as the application wires it (with the queues
// and the omnichannel groups loaded from the platform stand-in) against the
// stand-in's visitors, whose events arrive over the real event channel: the
// channel load and its reload, the pushed web chat events, the next waiting
// chat and the unread count following them, both ends of a chat, the new-chat
// notice and the inline reply, the own history and the queues' web chat
// history pages.
#include "tests/support/timescale.h"

#include "backend/restapimanager.h"
#include "backend/websocket.h"
#include "contactcentre/allcallers.h"
#include "contactcentre/omnigroups.h"
#include "contactcentre/queue.h"
#include "contactcentre/queuemember.h"
#include "contactcentre/queues.h"
#include "contactcentre/webchathistory.h"
#include "contactcentre/webchatmessage.h"
#include "contactcentre/webchatsession.h"
#include "contactcentre/webchatsessions.h"
#include "tests/calls/platformsession.h"
#include "tests/contactcentre/listids.h"
#include "tests/contactcentre/testcontactcentrecontext.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

using sessionPtr = QSharedPointer<zuv::webchatSession>;
using messagePtr = QSharedPointer<zuv::webchatMessage>;

// The demo user the stand-in's token signs in, an agent of both web chat
// queues: Sales (queue 801, group 61, channel 71) and Support (802, 62, 72).
const QString ownUserId = QStringLiteral("1001");
const QString salesChannel = QStringLiteral("71");
const QString salesQueue = QStringLiteral("801");

#define WAIT_FOR(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, scaledMs(platformSession::waitMs))

// The chat of a history row.
QString sessionIdAt(const zuv::list& rows, int row)
{
    const auto* found = qobject_cast<const zuv::webchatHistory*>(rows.itemAt(row));
    return found ? found->sessionId() : QString();
}

bool unique(const QStringList& ids)
{
    return QSet<QString>(ids.begin(), ids.end()).size() == ids.size();
}

// The history rows run from the latest start to the earliest, and each day
// heading stands over one unbroken run of rows.
bool inStartOrderUnderOneHeadingPerDay(const zuv::list& rows)
{
    QStringList headings;
    for (int row = 0; row < rows.count(); ++row) {
        const auto* current = qobject_cast<const zuv::webchatHistory*>(rows.itemAt(row));
        const auto* above = qobject_cast<const zuv::webchatHistory*>(rows.itemAt(row - 1));
        if (above && current->createdWhen() > above->createdWhen()) {
            qWarning() << "row" << row << "started after the row above it:" << current->createdWhen()
                       << above->createdWhen();
            return false;
        }
        if (headings.isEmpty() || headings.constLast() != current->section()) {
            if (headings.contains(current->section())) {
                qWarning() << "heading" << current->section() << "again at row" << row;
                return false;
            }
            headings.append(current->section());
        }
    }
    return true;
}

// The manager, the queues and the groups on a context of their own, signed
// in at the stand-in as the demo user.
struct webchatRig
{
    explicit webchatRig(platformSession& session)
    {
        context.restManager = session.rest.get();
        context.setOwnUserEntry(context.addContact(ownUserId + "_user", ownUserId, "Demo"));
        callers = std::make_unique<zuv::allCallers>(context);
        queueManager = std::make_unique<zuv::queues>(context, session.events.get());
        queueManager->setAllCallers(callers.get());
        groups = std::make_unique<zuv::omnigroups>(context);
        manager = std::make_unique<zuv::webchatSessions>(context, session.events.get(), queueManager.get(),
                                                         groups.get());
        context.setWebchatSessionsManager(manager.get());
    }

    ~webchatRig()
    {
        context.webchatSessionList.clear();
        context.setWebchatSessionsManager(nullptr);
    }

    // The start chain's order: queues, groups, then the web chat channels,
    // each within waitMs of a quiet machine; what did not load, empty when
    // all did.
    QString load(int waitMs = platformSession::waitMs)
    {
        QSignalSpy queuesDone(queueManager.get(), &zuv::queues::initialized);
        QSignalSpy queuesFailed(queueManager.get(), &zuv::queues::loadFailed);
        queueManager->init();
        if (!QTest::qWaitFor([&] { return !queuesDone.isEmpty() || !queuesFailed.isEmpty(); }, scaledMs(waitMs)))
            return QStringLiteral("the queues did not load in time");
        if (!queuesFailed.isEmpty())
            return QStringLiteral("the queues failed to load");
        groups->init();
        if (!QTest::qWaitFor([this] { return context.omnigroupList.count() > 0; }, scaledMs(waitMs)))
            return QStringLiteral("the omnichannel groups did not load");
        return initChannels(waitMs) ? QString() : QStringLiteral("the web chat channels did not load");
    }

    bool initChannels(int waitMs = platformSession::waitMs)
    {
        QSignalSpy done(manager.get(), &zuv::webchatSessions::isInitializedChanged);
        manager->init();
        return QTest::qWaitFor([&] { return manager->isInitialized() && !done.isEmpty(); }, scaledMs(waitMs));
    }

    sessionPtr session(int id) const { return manager->sessionById(QString::number(id)); }
    QSharedPointer<zuv::queue> queue(const QString& id) const
    {
        return context.queueList.getById(id).objectCast<zuv::queue>();
    }

    QString nextWaitingId() const
    {
        const zuv::listItem* next = context.nextWaitingWebchatSession();
        return next ? next->id() : QString();
    }

    testContactCentreContext context;
    QAbstractItemModelTester sessionsTester{&context.webchatSessionList,
                                            QAbstractItemModelTester::FailureReportingMode::QtTest};
    QAbstractItemModelTester reservedTester{&context.reservedWebchatList,
                                            QAbstractItemModelTester::FailureReportingMode::QtTest};
    std::unique_ptr<zuv::allCallers> callers;
    std::unique_ptr<zuv::queues> queueManager;
    std::unique_ptr<zuv::omnigroups> groups;
    std::unique_ptr<zuv::webchatSessions> manager;
};

} // namespace

class tst_webchatlive : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void channelLoadListsEachOpenChatOnce();
    void newChatNoticeOpensItsQueue();
    void participantState_data();
    void participantState();
    void endOfChat_data();
    void endOfChat();
    void messagesOfAHeldChat();
    void inlineReplyOnlyToAHeldOpenChat_data();
    void inlineReplyOnlyToAHeldOpenChat();
    void ownHistoryPagesToTheEnd();
    void queueWebchatHistoryPagesToTheEnd_data();
    void queueWebchatHistoryPagesToTheEnd();
    void ownHistoryInStartOrderUnderOneHeadingPerDay();

private:
    // A visitor opens a chat at Sales; waits until it is listed.
    sessionPtr openChat(const QJsonObject& visitor = {});
    // A visitor opens a chat and the user takes it; its messages loaded.
    sessionPtr heldChat(const QJsonObject& visitor = {});
    // The stand-in's live chat with that id, with its "messages".
    QJsonObject liveChat(int id);
    // The stand-in's agents of Sales, with their "webchats_taken".
    QJsonArray salesAgents();
    // An agent of Sales other than the user.
    QString colleague();
    // The stand-in's waiting chat with the smallest id (the user is an
    // agent of every channel).
    QString firstWaitingOnStandIn();

    platformSession m_session;
    std::unique_ptr<webchatRig> m_rig;
};

// The stand-in is not reset between the tests: a reset drops the event
// channel. Each test opens its own chats and reads the rest off the stand-in.
void tst_webchatlive::initTestCase()
{
    QVERIFY(m_session.start());
    // The stand-in makes its demo company, queues and chats on the first
    // request, which takes a busy machine long: once, with room for it.
    const QString failed = webchatRig(m_session).load(6 * platformSession::waitMs);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
}

void tst_webchatlive::init()
{
    QVERIFY(m_session.platform.clearFailures());
    QVERIFY(m_session.platform.clearRequests());
    m_rig = std::make_unique<webchatRig>(m_session);
    const QString failed = m_rig->load();
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
}

void tst_webchatlive::cleanup()
{
    m_rig.reset();
}

sessionPtr tst_webchatlive::openChat(const QJsonObject& visitor)
{
    const int id = m_session.platform.openWebchat(salesChannel, visitor);
    if (id == 0 || !QTest::qWaitFor([&] { return !m_rig->session(id).isNull(); }, scaledMs(platformSession::waitMs)))
        return nullptr;
    return m_rig->session(id);
}

sessionPtr tst_webchatlive::heldChat(const QJsonObject& visitor)
{
    const sessionPtr chat = openChat(visitor);
    if (!chat)
        return nullptr;
    chat->reserve();
    // Taking it selects it, which loads its messages: the chat is returned
    // once that is done.
    if (!QTest::qWaitFor([&] { return chat->isAssignedToMe() && !chat->isLoading(); },
                         scaledMs(platformSession::waitMs)))
        return nullptr;
    return chat;
}

QJsonObject tst_webchatlive::liveChat(int id)
{
    for (const QJsonValue& chat : m_session.platform.webchatsState().value("sessions").toArray()) {
        if (chat["session_id"].toInt() == id)
            return chat.toObject();
    }
    return {};
}

QString tst_webchatlive::firstWaitingOnStandIn()
{
    int first = 0;
    for (const QJsonValue& chat : m_session.platform.webchatsState().value("sessions").toArray()) {
        const int id = chat["session_id"].toInt();
        if (chat["pbx_user_id"].toString() == "0" && (first == 0 || id < first))
            first = id;
    }
    return first == 0 ? QString() : QString::number(first);
}

QJsonArray tst_webchatlive::salesAgents()
{
    for (const QJsonValue& queue : m_session.platform.queuesState().value("queues").toArray()) {
        if (queue["id"].toString() == salesQueue)
            return queue["members"].toArray();
    }
    return {};
}

QString tst_webchatlive::colleague()
{
    for (const QJsonValue& member : salesAgents()) {
        const QString userId = member["pbx_user_id"].toString();
        if (!userId.isEmpty() && userId != ownUserId)
            return userId;
    }
    return {};
}

// Every open chat of the user's channels once, in the views its agent puts
// it in; a reload (the directory loaded again) keeps the listed objects.
void tst_webchatlive::channelLoadListsEachOpenChatOnce()
{
    QStringList live;
    QStringList mine;
    for (const QJsonValue& chat : m_session.platform.webchatsState().value("sessions").toArray()) {
        live.append(QString::number(chat["session_id"].toInt()));
        const QString agent = chat["pbx_user_id"].toString();
        if (agent == ownUserId)
            mine.append(live.constLast());
    }
    QVERIFY(!live.isEmpty());
    QStringList listed = idsOf(m_rig->context.webchatSessionList.items());
    QVERIFY(unique(listed));
    listed.sort();
    live.sort();
    QCOMPARE(listed, live);
    QVERIFY(m_rig->manager->isInitialized());
    QStringList reserved = idsOf(m_rig->context.reservedWebchatList);
    reserved.sort();
    mine.sort();
    QCOMPARE(reserved, mine);
    const QStringList waiting = idsOf(m_rig->context.unreservedWebchatList);
    QVERIFY(!waiting.isEmpty());
    for (const QString& id : waiting)
        QVERIFY(!m_rig->manager->sessionById(id)->isReserved());
    QCOMPARE(m_rig->nextWaitingId(), firstWaitingOnStandIn());

    // A held chat the visitor left is no longer open: a reload drops it and
    // keeps the other listed objects as they are.
    const QList<QSharedPointer<zuv::listItem>> before = m_rig->context.webchatSessionList.items();
    const sessionPtr left = heldChat();
    QVERIFY(left);
    QVERIFY(m_session.platform.endWebchat(left->id().toInt()));
    WAIT_FOR(left->isEnded());
    QCOMPARE(m_rig->context.selectedWebchatSession(), left.data());
    QVERIFY(m_rig->initChannels());
    QCOMPARE(m_rig->context.webchatSessionList.items(), before);
    QVERIFY(left->isUnloaded());
    QVERIFY(!m_rig->context.selectedWebchatSession());
    QCOMPARE(m_rig->nextWaitingId(), firstWaitingOnStandIn());

    // A reload that fails keeps the listed chats and leaves the strip hidden.
    QVERIFY(m_session.platform.setFailure("GET", "/user/webchat/channel", 500, 0, 1));
    QSignalSpy replies(m_session.rest.get(), &QNetworkAccessManager::finished);
    m_rig->manager->init();
    WAIT_FOR(!replies.isEmpty());
    QCoreApplication::processEvents();
    QVERIFY(!m_rig->manager->isInitialized());
    QCOMPARE(m_rig->context.webchatSessionList.items(), before);
    QVERIFY(m_session.platform.clearFailures());
}

// A new chat is listed and announced with its queue; the notice's click
// selects that queue and opens it.
void tst_webchatlive::newChatNoticeOpensItsQueue()
{
    const sessionPtr chat = openChat({{"name", "maria"}});
    QVERIFY(chat);
    QCOMPARE(chat->remoteName(), QString("maria"));
    QVERIFY(!chat->isReserved());
    QVERIFY(idsOf(m_rig->context.unreservedWebchatList).contains(chat->id()));
    QCOMPARE(m_rig->nextWaitingId(), firstWaitingOnStandIn());
    const auto notice = std::find_if(m_rig->context.shown.begin(), m_rig->context.shown.end(),
                                     [&](const auto& shown) { return shown.id == "webchatSession" + chat->id(); });
    QVERIFY(notice != m_rig->context.shown.end());
    QCOMPARE(notice->data.value("itemId").toString(), salesQueue);
    QCOMPARE(notice->data.value("group").toString(), salesQueue);
    QCOMPARE(notice->data.value("subHeaderText").toString(), m_rig->queue(salesQueue)->name());

    const auto session = zuv::NotificationOrigin::WebchatSession;
    m_rig->manager->actOnNotification(session, salesQueue, zuv::NotificationAction::Press, {});
    QVERIFY(m_rig->context.navigations.isEmpty());
    m_rig->manager->actOnNotification(session, salesQueue, zuv::NotificationAction::Open, {});
    QCOMPARE(m_rig->context.selectedQueue(), m_rig->queue(salesQueue).data());
    QCOMPARE(m_rig->context.navigations.size(), 1);
    QCOMPARE(m_rig->context.navigations.constFirst().module, QString("queueDetails"));
}

void tst_webchatlive::participantState_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("reserved");
    QTest::addColumn<bool>("mine");
    QTest::addColumn<bool>("remoteTyping");
    QTest::newRow("taken by the user") << "take" << true << true << false;
    QTest::newRow("taken by a colleague") << "colleague" << true << false << false;
    QTest::newRow("returned by the user") << "return" << false << false << false;
    // The return of a chat the list no longer holds fetches the chat.
    QTest::newRow("returned while unlisted") << "return unlisted" << false << false << false;
    QTest::newRow("visitor types") << "typing" << true << true << true;
    QTest::newRow("visitor stops typing") << "idle" << true << true << false;
}

// Each status the stand-in pushes changes the listed chat; the views and the
// next waiting chat follow.
void tst_webchatlive::participantState()
{
    QFETCH(QString, action);
    QFETCH(bool, reserved);
    QFETCH(bool, mine);
    QFETCH(bool, remoteTyping);
    sessionPtr chat = openChat();
    QVERIFY(chat);
    const int id = chat->id().toInt();
    if (action == "colleague") {
        QVERIFY(m_session.platform.colleagueReservesWebchat(id, colleague()));
        WAIT_FOR(chat->isReserved());
    } else {
        chat->reserve();
        WAIT_FOR(chat->isAssignedToMe());
    }
    if (action == "return") {
        chat->unreserve();
        WAIT_FOR(!chat->isReserved());
    } else if (action == "return unlisted") {
        m_rig->manager->removeSession(chat);
        QVERIFY(!m_rig->session(id));
        chat->unreserve();
        WAIT_FOR(!m_rig->session(id).isNull());
        chat = m_rig->session(id);
    } else if (action == "typing" || action == "idle") {
        QVERIFY(m_session.platform.setVisitorTyping(id, true));
        WAIT_FOR(chat->remoteIsTyping());
        if (action == "idle") {
            QVERIFY(m_session.platform.setVisitorTyping(id, false));
            WAIT_FOR(!chat->remoteIsTyping());
        }
    }
    QCOMPARE(chat->isReserved(), reserved);
    QCOMPARE(chat->isAssignedToMe(), mine);
    QCOMPARE(chat->remoteIsTyping(), remoteTyping);
    QCOMPARE(idsOf(m_rig->context.webchatSessionList.items()).count(chat->id()), 1);
    QCOMPARE(idsOf(m_rig->context.reservedWebchatList).contains(chat->id()), mine);
    QCOMPARE(idsOf(m_rig->context.unreservedWebchatList).contains(chat->id()), !reserved);
    QCOMPARE(idsOf(*m_rig->queue(salesQueue)->webchatSessions()).contains(chat->id()), !reserved);
    QCOMPARE(m_rig->nextWaitingId(), firstWaitingOnStandIn());
    // The channel event of a take tells the agents' counts.
    if (action == "take") {
        const QSharedPointer<zuv::queueMember> own = m_rig->queue(salesQueue)->findMemberByUserId(ownUserId);
        int taken = -1;
        for (const QJsonValue& member : salesAgents()) {
            if (member["pbx_user_id"].toString() == ownUserId)
                taken = member["webchats_taken"].toInt();
        }
        QVERIFY(taken > 0);
        WAIT_FOR(own->webchatsTaken() == taken);
    }
}

void tst_webchatlive::endOfChat_data()
{
    QTest::addColumn<bool>("held");
    QTest::addColumn<bool>("byAgent");
    QTest::addColumn<bool>("stays");
    QTest::newRow("waiting, visitor leaves") << false << false << false;
    QTest::newRow("held, visitor leaves") << true << false << true;
    QTest::newRow("held, agent ends") << true << true << false;
}

// A chat that ends leaves the list unless the user holds it and the visitor
// left; closing that one takes it out. The ended chat tops its queue's web
// chat history.
void tst_webchatlive::endOfChat()
{
    QFETCH(bool, held);
    QFETCH(bool, byAgent);
    QFETCH(bool, stays);
    const sessionPtr chat = held ? heldChat() : openChat();
    QVERIFY(chat);
    const int id = chat->id().toInt();
    if (byAgent)
        chat->terminate();
    else
        QVERIFY(m_session.platform.endWebchat(id));
    WAIT_FOR(chat->isEnded());
    QCOMPARE(chat->endedBy(), QString(byAgent ? "AGENT" : "USER"));
    QVERIFY(chat->endedWhen().isValid());
    zuv::list* history = m_rig->queue(salesQueue)->webchatHistory();
    WAIT_FOR(history->count() > 0 && sessionIdAt(*history, 0) == chat->id());
    QCOMPARE(m_rig->session(id), stays ? chat : sessionPtr());
    QCOMPARE(chat->isUnloaded(), !stays);
    QCOMPARE(m_rig->nextWaitingId(), firstWaitingOnStandIn());
    if (stays) {
        QVERIFY(idsOf(m_rig->context.reservedWebchatList).contains(chat->id()));
        chat->terminate();
        QVERIFY(!m_rig->session(id));
        QVERIFY(chat->isUnloaded());
    }
}

// Visitor messages, the own message with its echo, edit, delete, delivery and
// a fault, each pushed by the stand-in into the held chat.
void tst_webchatlive::messagesOfAHeldChat()
{
    const sessionPtr chat = heldChat({{"name", "<b>Bob</b> & co"}});
    QVERIFY(chat);
    const int id = chat->id().toInt();
    // Taking the chat put it on screen; off screen its messages stay unread.
    QCOMPARE(m_rig->context.selectedWebchatSession(), chat.data());
    chat->setIsSelected(false);
    QVERIFY(!chat->isExpanded());
    QVERIFY(!m_rig->context.selectedWebchatSession());
    m_rig->context.windowActive = false;

    // A visitor's message: one row, a held chat with unread messages, the notice as typed.
    const int visitorMessage = m_session.platform.sendVisitorMessage(id, "100%25 off?");
    QVERIFY(visitorMessage > 0);
    WAIT_FOR(chat->messages()->contains(QString::number(visitorMessage)));
    QCOMPARE(chat->messages()->count(), 1);
    WAIT_FOR(m_rig->context.unreadWebchatMessagesCount() == 1);
    const auto notice = std::find_if(m_rig->context.shown.begin(), m_rig->context.shown.end(), [&](const auto& shown) {
        return shown.id == "webchatMessage" + QString::number(visitorMessage);
    });
    QVERIFY(notice != m_rig->context.shown.end());
    QCOMPARE(notice->type, QString("withTextInput"));
    QCOMPARE(notice->data.value("contentText").toString(), QString("100%25 off?"));
    QCOMPARE(notice->data.value("subHeaderText").toString(), QString("<b>Bob</b> & co"));

    // The own message: the echo comes before the reply, and both make one row.
    chat->sendMessage("Hello 100%25");
    WAIT_FOR(!chat->isLoading());
    const QJsonArray sent = liveChat(id).value("messages").toArray();
    QCOMPARE(sent.size(), 2);
    const QString ownId = QString::number(sent.last()["message_id"].toInt());
    QCOMPARE(idsOf(chat->messages()->items()), QStringList({QString::number(visitorMessage), ownId}));
    const messagePtr own = chat->messages()->getById(ownId).objectCast<zuv::webchatMessage>();
    QVERIFY(own->isOwn());
    QCOMPARE(own->textContent(), QString("Hello 100%25"));
    QVERIFY(!own->isDelivered());

    QVERIFY(m_session.platform.confirmWebchatMessage(ownId.toInt()));
    WAIT_FOR(own->isDelivered());
    own->requestUpdate("Hello again");
    WAIT_FOR(own->textContent() == "Hello again");
    QVERIFY(own->isEdited());
    own->requestDelete();
    WAIT_FOR(own->isDeleted());
    QCOMPARE(own->textContent(), QString());
    QCOMPARE(chat->messages()->count(), 2);

    // Read on screen: the count of held chats with unread messages drops and
    // the visitor's message is confirmed.
    m_rig->context.windowActive = true;
    chat->setIsSelected(true);
    chat->setIsExpanded(true);
    WAIT_FOR(m_rig->context.unreadWebchatMessagesCount() == 0);
    const messagePtr received =
        chat->messages()->getById(QString::number(visitorMessage)).objectCast<zuv::webchatMessage>();
    WAIT_FOR(received->isDelivered());

    // Writing after the visitor left: refused with a fault event, the user
    // is told; the chat stays listed and ended.
    QVERIFY(m_session.platform.endWebchat(id));
    WAIT_FOR(chat->isEnded());
    m_rig->context.shown.clear();
    chat->sendMessage("Still there?");
    WAIT_FOR(!chat->isLoading());
    QCOMPARE(m_rig->session(id), chat);
    QCOMPARE(liveChat(id), QJsonObject());
    // Notices the earlier steps asked for may still come on a busy machine;
    // this one is told once.
    const auto& shown = m_rig->context.shown;
    const auto notSent = std::count_if(shown.cbegin(), shown.cend(), [](const auto& told) {
        return told.data.value("headerText").toString() == QStringLiteral("Message not sent");
    });
    QCOMPARE(notSent, std::ptrdiff_t(1));
}

void tst_webchatlive::inlineReplyOnlyToAHeldOpenChat_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("reaches");
    QTest::newRow("held") << "held" << true;
    QTest::newRow("held, visitor left") << "ended" << false;
    QTest::newRow("a colleague's") << "colleague" << false;
}

// The notice's inline reply goes to the stand-in only for a chat the user
// still holds and that has not ended.
void tst_webchatlive::inlineReplyOnlyToAHeldOpenChat()
{
    QFETCH(QString, state);
    QFETCH(bool, reaches);
    sessionPtr chat = state == "colleague" ? openChat() : heldChat();
    QVERIFY(chat);
    const int id = chat->id().toInt();
    if (state == "colleague") {
        QVERIFY(m_session.platform.colleagueReservesWebchat(id, colleague()));
        WAIT_FOR(chat->isReserved());
    } else if (state == "ended") {
        QVERIFY(m_session.platform.endWebchat(id));
        WAIT_FOR(chat->isEnded());
    }
    QVERIFY(m_session.platform.clearRequests());
    m_rig->manager->actOnNotification(zuv::NotificationOrigin::WebchatMessage, chat->id(),
                                      zuv::NotificationAction::Reply, "On my way");
    // A dropped reply sends nothing at all; a sent one is in flight until
    // its reply.
    QCOMPARE(chat->isLoading(), reaches);
    WAIT_FOR(!chat->isLoading());
    const QString path = "/v1/user/webchat/session/" + chat->id() + "/message";
    QCOMPARE(m_session.platform.requestsTo("POST", path).size(), reaches ? 1 : 0);
    if (reaches) {
        const QJsonArray messages = liveChat(id).value("messages").toArray();
        QCOMPARE(messages.last()["text_msg"].toString(), QString("On my way"));
        WAIT_FOR(chat->messages()->count() == 1);
    }
}

// The own history pages without duplicates and stops at the end; a reload
// from the start adds only what is new; a chat ending while the history is
// on screen reloads its first page.
void tst_webchatlive::ownHistoryPagesToTheEnd()
{
    zuv::webchatSessions& manager = *m_rig->manager;
    zuv::list& rows = m_rig->context.webchatHistoryList;
    const QString path = "/v1/user/webchat/history";
    int pages = 0;
    do {
        manager.getHistory();
        ++pages;
        WAIT_FOR(!manager.isLoadingHistory());
        QVERIFY(pages < 50);
    } while (rows.count() < manager.allHistoryRowsCount());
    QVERIFY(rows.count() > zuv::webchatSessions::historyPageSize);
    QCOMPARE(rows.count(), manager.allHistoryRowsCount());
    QVERIFY(unique(idsOf(rows.items())));
    QCOMPARE(m_session.platform.requestsTo("GET", path).size(), pages);
    QVERIFY(inStartOrderUnderOneHeadingPerDay(rows));
    manager.getHistory();
    QCOMPARE(m_session.platform.requestsTo("GET", path).size(), pages);

    const int held = rows.count();
    manager.getHistory(true);
    WAIT_FOR(!manager.isLoadingHistory());
    const QJsonArray sent = m_session.platform.requestsTo("GET", path);
    QCOMPARE(sent.size(), pages + 1);
    QVERIFY(!sent.last()["query"].toString().contains("from_session_id"));
    QCOMPARE(rows.count(), held);

    manager.setIsDisplayingHistory(true);
    const sessionPtr chat = heldChat();
    QVERIFY(chat);
    chat->terminate();
    WAIT_FOR(rows.count() == held + 1);
    QCOMPARE(sessionIdAt(rows, 0), chat->id());
    WAIT_FOR(manager.allHistoryRowsCount() == held + 1);
    QVERIFY(unique(idsOf(rows.items())));
}

void tst_webchatlive::queueWebchatHistoryPagesToTheEnd_data()
{
    QTest::addColumn<bool>("allQueues");
    QTest::newRow("Sales") << false;
    QTest::newRow("all queues") << true;
}

// A queue's and all queues' web chat history page without duplicates and
// stop at the total the stand-in reports.
void tst_webchatlive::queueWebchatHistoryPagesToTheEnd()
{
    QFETCH(bool, allQueues);
    const QSharedPointer<zuv::queue> sales = m_rig->queue(salesQueue);
    zuv::list* rows = allQueues ? &m_rig->context.allWebchatsHistoryList : sales->webchatHistory();
    const auto total = [&] {
        return allQueues ? m_rig->callers->allWebchatsRowsCount() : sales->allWebchatsRowsCount();
    };
    const auto loading = [&] { return allQueues ? m_rig->callers->webchatLoading() : sales->webchatLoading(); };
    const auto next = [&] {
        if (allQueues)
            m_rig->callers->requestNextWebchatRows();
        else
            sales->requestNextWebchatRows();
    };
    const QString path = "/v1/webchat/history";
    WAIT_FOR(!loading());
    int pages = 0;
    while (rows->count() < total() || pages == 0) {
        const int before = m_session.platform.requestsTo("GET", path).size();
        next();
        ++pages;
        WAIT_FOR(m_session.platform.requestsTo("GET", path).size() > before && !loading());
        QVERIFY(pages < 50);
    }
    QVERIFY(pages > 1);
    QCOMPARE(rows->count(), total());
    QVERIFY(unique(idsOf(rows->items())));
    const int sent = m_session.platform.requestsTo("GET", path).size();
    next();
    QCOMPARE(m_session.platform.requestsTo("GET", path).size(), sent);
}

// Chats that overlap, one of them over midnight, are listed by their start
// under the heading of their start's day, however the pages (the latest end
// first) bring them. Last of the tests: it moves the stand-in's clock on.
void tst_webchatlive::ownHistoryInStartOrderUnderOneHeadingPerDay()
{
    fakePlatformProcess& platform = m_session.platform;
    const auto advance = [&platform](qint64 seconds) {
        QVERIFY(platform.advanceWebchats(int(seconds)).value("ok").toBool());
    };
    const QDateTime now =
        QDateTime::fromString(platform.webchatsState().value("now").toString(), Qt::ISODate).toLocalTime();
    QVERIFY(now.isValid());
    QDateTime tenToMidnight(now.date(), QTime(23, 50));
    if (tenToMidnight < now)
        tenToMidnight = tenToMidnight.addDays(1);
    advance(now.secsTo(tenToMidnight));
    const int lateEvening = platform.openWebchat(salesChannel);
    advance(15 * 60);
    const int pastMidnight = platform.openWebchat(salesChannel);
    advance(60);
    QVERIFY(platform.endWebchat(pastMidnight));
    advance(4 * 60);
    QVERIFY(platform.endWebchat(lateEvening));

    zuv::webchatSessions& manager = *m_rig->manager;
    zuv::list& rows = m_rig->context.webchatHistoryList;
    int pages = 0;
    do {
        manager.getHistory();
        WAIT_FOR(!manager.isLoadingHistory());
        QVERIFY(++pages < 50);
    } while (rows.count() < manager.allHistoryRowsCount());
    QVERIFY(unique(idsOf(rows.items())));
    QCOMPARE(sessionIdAt(rows, 0), QString::number(pastMidnight));
    QCOMPARE(sessionIdAt(rows, 1), QString::number(lateEvening));
    QVERIFY(inStartOrderUnderOneHeadingPerDay(rows));
}

QTEST_GUILESS_MAIN(tst_webchatlive)
#include "tst_webchatlive.moc"
