// Live web chats leave nothing behind: 200 chats with 2,000 messages among
// them, listed by the channel load, taken, opened, answered and ended; every
// session, message, input and request they made is gone afterwards.
#include "backend/websocket.h"
#include "contactcentre/queue.h"
#include "contactcentre/queuemember.h"
#include "contactcentre/queues.h"
#include "contactcentre/webchatmessage.h"
#include "contactcentre/webchatsession.h"
#include "contactcentre/webchatsessions.h"
#include "tests/contactcentre/webchatstandin.h"
#include "tests/support/timescale.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QMap>
#include <QMutex>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QWeakPointer>

#include <functional>
#include <memory>
#include <thread>

// Qt's hook table for object trackers (declared in Qt's private qhooks_p.h,
// exported by QtCore); slots 3 and 4 take the functions called as a QObject
// is built and destroyed.
extern quintptr Q_CORE_EXPORT qtHookData[];

namespace {

// Ten messages a chat: the leaks sought are per object, not per length, and
// a chat's messages are merged one by one by id (a list scan each until the
// list indexes itself), so long chats cost time that CI does not have.
constexpr int sessionCount = 200;
constexpr int messagesPerSession = 10;
// The first page the chat loads as it opens; the rest arrived as events
// while it waited.
constexpr int pageSize = 5;
constexpr int addObjectHook = 3;
constexpr int removeObjectHook = 4;
const QString ownId = QStringLiteral("7");
const QString ownEchoId = QStringLiteral("900000");

// The QObjects built on the GUI thread and not destroyed yet, wherever they
// moved to. Objects built by other threads are left out.
class liveObjects
{
public:
    liveObjects()
    {
        s_self = this;
        m_previousAdd = qtHookData[addObjectHook];
        m_previousRemove = qtHookData[removeObjectHook];
        qtHookData[addObjectHook] = reinterpret_cast<quintptr>(&added);
        qtHookData[removeObjectHook] = reinterpret_cast<quintptr>(&removed);
    }
    ~liveObjects()
    {
        qtHookData[addObjectHook] = m_previousAdd;
        qtHookData[removeObjectHook] = m_previousRemove;
        s_self = nullptr;
    }
    liveObjects(const liveObjects&) = delete;
    liveObjects& operator=(const liveObjects&) = delete;

    QSet<QObject*> snapshot() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_objects;
    }

    // The objects alive now that were not before, counted by class: "" when
    // none. The log's records and module names are left out: the log keeps
    // its newest records by design.
    QString bornSince(const QSet<QObject*>& before) const
    {
        static const QStringList logOwn = {QStringLiteral("zuv::logRecord"), QStringLiteral("zuv::logModuleName")};
        const QMutexLocker lock(&m_mutex);
        QMap<QString, int> classes;
        for (QObject* object : m_objects) {
            const QString name = QString::fromLatin1(object->metaObject()->className());
            if (!before.contains(object) && !logOwn.contains(name))
                ++classes[name];
        }
        QStringList counted;
        for (auto it = classes.cbegin(); it != classes.cend(); ++it)
            counted.append(it.key() + QLatin1Char(' ') + QString::number(it.value()));
        return counted.join(QStringLiteral(", "));
    }

private:
    static void added(QObject* object)
    {
        if (s_self && std::this_thread::get_id() == s_self->m_guiThread) {
            const QMutexLocker lock(&s_self->m_mutex);
            s_self->m_objects.insert(object);
        }
    }
    static void removed(QObject* object)
    {
        if (s_self) {
            const QMutexLocker lock(&s_self->m_mutex);
            s_self->m_objects.remove(object);
        }
    }

    static inline liveObjects* s_self = nullptr;
    const std::thread::id m_guiThread = std::this_thread::get_id();
    mutable QMutex m_mutex;
    QSet<QObject*> m_objects;
    quintptr m_previousAdd = 0;
    quintptr m_previousRemove = 0;
};

QString sessionId(int index)
{
    return QString::number(1000 + index);
}

QJsonObject sessionRecord(int index)
{
    return {{"session_id", sessionId(index)},
            {"omnigroup_id", "g1"},
            {"created_utc", "2026-12-16T09:00:00Z"},
            {"language", "en"},
            {"input", QJsonArray{QJsonObject{{"input_key", "name"}, {"input_value", "Visitor"}},
                                 QJsonObject{{"input_key", "email"}, {"input_value", "v@example.com"}}}}};
}

QJsonObject messageRecord(const QString& session, int id, const QString& author)
{
    return {{"message_id", QString::number(id)},
            {"session_id", session},
            {"pbx_user_id", author},
            {"event_type", "text"},
            {"created_utc", QStringLiteral("2026-12-16T09:%1:00Z").arg(id / 60 % 60, 2, 10, QChar('0'))},
            {"text_msg", QStringLiteral("message %1 of the visitor").arg(id)}};
}

// Runs the event loop until done() holds: no fixed polling step, so 200
// chats do not wait out a QTRY step each. False at the scaled deadline.
bool waitUntil(const std::function<bool()>& done)
{
    QTimer wake;
    wake.start(scaledMs(10000));
    const QDeadlineTimer deadline(scaledMs(10000));
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

QJsonObject participant(const QString& session, int status, const QString& user)
{
    return {{"session_id", session.toInt()}, {"status", status}, {"meta", QJsonObject{{"pbx_user_id", user}}}};
}

} // namespace

class tst_webchatleak : public QObject
{
    Q_OBJECT

private:
    webchatStandIn m_standIn;
    std::unique_ptr<zuv::queues> m_queues;
    std::unique_ptr<zuv::websocket> m_events;
    std::unique_ptr<zuv::webchatSessions> m_manager;

    bool route(const QString& method, const QString& path, const QJsonObject& json)
    {
        return m_standIn.platform.setReply(method, path, {{"status", 200}, {"json", json}});
    }

    // The chat's first page: 100 older messages, the total of 2,000.
    static QJsonObject firstPage()
    {
        QJsonArray messages;
        for (int id = 1; id <= pageSize; ++id)
            messages.append(messageRecord(QString(), id, "0"));
        return {{"count", messagesPerSession}, {"messages", messages}};
    }

    static QJsonObject channels(int count)
    {
        QJsonArray sessions;
        for (int index = 0; index < count; ++index)
            sessions.append(sessionRecord(index));
        return {{"items", QJsonObject{{"channels", QJsonArray{QJsonObject{{"sessions", sessions}}}}}}};
    }

    void openAndEnd(int index, QList<QWeakPointer<zuv::listItem>>& taken);

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void sessionsAndMessagesLeaveNothingBehind();
};

void tst_webchatleak::initTestCase()
{
    QVERIFY2(m_standIn.start(), qPrintable(m_standIn.platform.errorString()));
    QVERIFY(m_standIn.reset());
    QVERIFY(route("GET", "/user/webchat/session/{id}/message", firstPage()));
    QVERIFY(route("POST", "/user/webchat/session/{id}/action/{action}", {}));
    QVERIFY(route("POST", "/user/webchat/session/{id}/message", {{"message_id", ownEchoId}, {"pbx_user_id", ownId}}));
    QVERIFY(route("POST", "/user/webchat/message/{id}/status/delivered", {}));

    testContactCentreContext& context = *m_standIn.context;
    auto queue = QSharedPointer<zuv::queue>::create(context);
    queue->parseFromJSON({{"id", "q1"}, {"name", "Sales"}, {"pbx_omnigroup_id", "g1"}});
    auto member = QSharedPointer<zuv::queueMember>::create(context);
    member->setUserId(ownId);
    queue->members()->append(member);
    context.queueList.append(queue);
    m_queues = std::make_unique<zuv::queues>(context, nullptr);
    m_events = std::make_unique<zuv::websocket>();
    m_manager = std::make_unique<zuv::webchatSessions>(context, m_events.get(), m_queues.get(), nullptr);
    context.setWebchatSessionsManager(m_manager.get());

    // A first load with no chats starts what lives as long as the program
    // (the request thread, the log's writer), so that it is in the count.
    QVERIFY(route("GET", "/user/webchat/channel", channels(0)));
    m_manager->init();
    QTRY_VERIFY_WITH_TIMEOUT(m_manager->isInitialized(), scaledMs(10000));
    QVERIFY(route("GET", "/user/webchat/channel", channels(sessionCount)));
}

void tst_webchatleak::cleanupTestCase()
{
    m_manager.reset();
    m_events.reset();
    m_queues.reset();
    m_standIn.context.reset();
}

// The pushed events go to the manager's connections on the event channel
// object as the channel emits them (its socket adds nothing this test looks
// for); the requests (channel load, first page, take, send, delivered, end)
// go to the stand-in.
void tst_webchatleak::openAndEnd(int index, QList<QWeakPointer<zuv::listItem>>& taken)
{
    testContactCentreContext& context = *m_standIn.context;
    const QString id = sessionId(index);
    QSharedPointer<zuv::webchatSession> session = m_manager->sessionById(id);
    QVERIFY(session);
    taken.append(session);

    // The visitor writes while the chat waits; the agent takes and opens it,
    // its first page loads and everything is read.
    for (int message = pageSize + 1; message <= messagesPerSession; ++message)
        Q_EMIT m_events->webchatMessageCreatedEvent(messageRecord(id, message, "0"));
    session->reserve();
    Q_EMIT m_events->webchatSessionParticipantStateChangedEvent(participant(id, 1, ownId));
    QVERIFY(session->isSelected());
    QCOMPARE(context.selectedWebchatSession(), session.data());
    QVERIFY(waitUntil([&] { return session->messages()->count() == messagesPerSession && !session->isLoading(); }));
    QCOMPARE(session->unreadMessageCount(), 0);

    // The agent answers; the platform's copy comes before the reply.
    session->sendMessage(QStringLiteral("Hello"));
    Q_EMIT m_events->webchatMessageCreatedEvent(
        {{"message_id", ownEchoId}, {"session_id", id}, {"pbx_user_id", ownId}, {"event_type", "text"}, {"text_msg", "Hello"}});
    QVERIFY(waitUntil([&] { return !session->isLoading(); }));
    QCOMPARE(session->messages()->count(), messagesPerSession + 1);
    for (const QSharedPointer<zuv::listItem>& message : session->messages()->items())
        taken.append(message);

    // Half the chats the visitor leaves and the agent closes; the others
    // the agent ends, and the reply may come after the chat is gone.
    if (index % 2 == 0) {
        Q_EMIT m_events->webchatSessionTerminatedEvent({{"session_id", id}, {"cause_text", "USER"}});
        QVERIFY(context.webchatSessionList.contains(id));
        session->terminate();
    } else {
        session->terminate();
        Q_EMIT m_events->webchatSessionTerminatedEvent({{"session_id", id}, {"cause_text", "AGENT"}});
    }
    QVERIFY(!context.webchatSessionList.contains(id));
    QVERIFY(session->isUnloaded());
}

void tst_webchatleak::sessionsAndMessagesLeaveNothingBehind()
{
    testContactCentreContext& context = *m_standIn.context;
    const qsizetype managerChildren = m_manager->children().size();
    const qsizetype restChildren = m_standIn.rest->children().size();
    liveObjects tracker;
    const QSet<QObject*> before = tracker.snapshot();
    QElapsedTimer clock;
    clock.start();

    m_manager->init();
    QTRY_VERIFY_WITH_TIMEOUT(m_manager->isInitialized(), scaledMs(10000));
    QCOMPARE(context.webchatSessionList.count(), sessionCount);
    QCOMPARE(context.unreservedWebchatList.count(), sessionCount);

    QList<QWeakPointer<zuv::listItem>> taken;
    taken.reserve(sessionCount * (messagesPerSession + 2));
    for (int index = 0; index < sessionCount; ++index) {
        openAndEnd(index, taken);
        if (QTest::currentTestFailed())
            return;
    }
    qInfo("%d chats of %d messages opened and ended in %lld ms", sessionCount, messagesPerSession,
          clock.elapsed());

    QCOMPARE(context.webchatSessionList.count(), 0);
    QCOMPARE(context.reservedWebchatList.count(), 0);
    QCOMPARE(context.unreservedWebchatList.count(), 0);
    QVERIFY(!context.selectedWebchatSession());
    QVERIFY(!context.nextWaitingWebchatSession());
    QCOMPARE(context.unreadWebchatMessagesCount(), 0);
    // Requests finish and are deleted later; then nothing may hold on.
    QTRY_COMPARE_WITH_TIMEOUT(m_manager->children().size(), managerChildren, scaledMs(10000));
    QTRY_COMPARE_WITH_TIMEOUT(m_standIn.rest->children().size(), restChildren, scaledMs(10000));
    QTRY_VERIFY_WITH_TIMEOUT(std::all_of(taken.cbegin(), taken.cend(), [](const auto& item) { return item.isNull(); }),
                             scaledMs(10000));
    QTRY_COMPARE_WITH_TIMEOUT(tracker.bornSince(before), QString(), scaledMs(10000));
}

QTEST_MAIN(tst_webchatleak)
#include "tst_webchatleak.moc"
