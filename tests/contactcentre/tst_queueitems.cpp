// A queue's waiting callers, its agents and the user's rights in it, read
// from records shaped as the platform's, looked up in a real directory, and
// their pickup, pause, resume and removal against the platform stand-in.
#include "backend/restapimanager.h"
#include "contactcentre/queue.h"
#include "contactcentre/queuecaller.h"
#include "contactcentre/queuemember.h"
#include "contactcentre/queuepermissions.h"
#include "contacts/contact.h"
#include "tests/contactcentre/testcontactcentrecontext.h"
#include "tests/fakeplatform/fakeplatformprocess.h"
#include "tests/support/logtail.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

namespace {

using memberAction = std::function<void(zuv::queueMember&)>;

// Expected for a 404, where the caller is gone from the queue; the other refusals tested here
// expect the notice below.
const QString notFoundNotice = QStringLiteral("Call has already been handled");
const QString notPickedUpNotice = QStringLiteral("Call not picked up");

} // namespace

class tst_queueitems : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void memberIdentity_data();
    void memberIdentity();
    void memberPaused_data();
    void memberPaused();
    void memberUpdateKeepsWebchatCount_data();
    void memberUpdateKeepsWebchatCount();
    void callerParse_data();
    void callerParse();
    void callerUpdateResetsWaitTime();
    void isInOwnQueue();
    void permissions_data();
    void permissions();
    void updateFromOtherClassRefused();
    void requests_data();
    void requests();
    void pickupRefused_data();
    void pickupRefused();
    void memberActionRefused();

private:
    QSharedPointer<zuv::queueMember> member(const QJsonObject& record);
    // Without a queue the caller still knows its queue id, which comes from the record's
    // pbx_queue_id.
    QSharedPointer<zuv::queueCaller> caller(const QJsonObject& record,
                                            const QSharedPointer<zuv::queue>& queue = nullptr);

    fakePlatformProcess m_platform;
    // Declared before m_context, which keeps a plain pointer to it, so that it is destroyed after
    // the context.
    std::unique_ptr<zuv::restAPIManager> m_rest;
    std::unique_ptr<testContactCentreContext> m_context;
};

void tst_queueitems::initTestCase()
{
    QVERIFY2(m_platform.start(), qPrintable(m_platform.errorString()));
    qputenv("ZUV_API_URL", m_platform.apiUrl().toUtf8());
    m_rest = std::make_unique<zuv::restAPIManager>();
    m_rest->setAccessToken(fakePlatformProcess::defaultToken);
}

void tst_queueitems::init()
{
    // requests() expects a single recorded request in each of its rows, so the record must be
    // empty again after this.
    QVERIFY2(m_platform.reset(), qPrintable(m_platform.errorString()));
    m_context = std::make_unique<testContactCentreContext>();
    m_context->restManager = m_rest.get();
    // A contact id is the pbx_user_id followed by _user. One entry has a surname and the other has
    // none, because the display name is built differently for the two.
    m_context->addContact("3_user", "3", "Ada", "Lovelace", "201");
    m_context->addContact("4_user", "4", "Fay", {}, "202");
}

QSharedPointer<zuv::queueMember> tst_queueitems::member(const QJsonObject& record)
{
    auto made = QSharedPointer<zuv::queueMember>::create(*m_context);
    made->parseFromJSON(record);
    return made;
}

// The queue is handed to the constructor, not looked up from the record, so a test can give a
// caller a queue and a queue id independently.
QSharedPointer<zuv::queueCaller> tst_queueitems::caller(const QJsonObject& record,
                                                        const QSharedPointer<zuv::queue>& queue)
{
    auto made = QSharedPointer<zuv::queueCaller>::create(queue, *m_context);
    made->parseFromJSON(record);
    return made;
}

void tst_queueitems::memberIdentity_data()
{
    QTest::addColumn<QJsonObject>("record");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("userId");
    QTest::addColumn<QString>("contactId");
    QTest::addColumn<QString>("contactName");

    // The prefix is corrected in the agent's name only. The contact is found by pbx_user_id 3, so
    // its name is the directory's Ada and not the membername.
    QTest::newRow("misspelt outside prefix mended")
        << QJsonObject{{"id", "8"}, {"membername", "Exernal:0701234567"}, {"pbx_user_id", "3"}}
        << "External:0701234567" << "3" << "3_user" << "Ada";
    QTest::newRow("correct prefix kept")
        << QJsonObject{{"id", "8"}, {"membername", "External:0701234567"}, {"pbx_user_id", "3"}}
        << "External:0701234567" << "3" << "3_user" << "Ada";
    // The match is case-sensitive: a lower-case prefix is left as it came.
    QTest::newRow("prefix in other case kept")
        << QJsonObject{{"id", "8"}, {"membername", "exernal:0701234567"}, {"pbx_user_id", "3"}}
        << "exernal:0701234567" << "3" << "3_user" << "Ada";
    // With no pbx_user_id the agent's own id is used: 42 becomes 42_queueMember, which serves as
    // user id and contact id, and the contact takes the agent's name.
    QTest::newRow("agent outside the directory gets an entry of its own")
        << QJsonObject{{"id", "42"}, {"membername", "Exernal:0701234567"}} << "External:0701234567"
        << "42_queueMember" << "42_queueMember" << "External:0701234567";
    // A null user id behaves like an absent one, so the same kind of private entry is made.
    QTest::newRow("null user id is none") << QJsonObject{{"id", "43"}, {"membername", "Kim"}, {"pbx_user_id", QJsonValue()}}
                                          << "Kim" << "43_queueMember" << "43_queueMember" << "Kim";
    // A user id that is given but unknown is kept as it is. There is then no contact at all, since
    // the private entry is made only when the id is absent or null.
    QTest::newRow("user the directory lacks") << QJsonObject{{"id", "9"}, {"membername", "Zed"}, {"pbx_user_id", "17"}}
                                              << "Zed" << "17" << "" << "";
}

void tst_queueitems::memberIdentity()
{
    QFETCH(QJsonObject, record);
    QFETCH(QString, name);
    QFETCH(QString, userId);
    QFETCH(QString, contactId);
    QFETCH(QString, contactName);

    // Taken before the agent is built, so that an entry added by the parse would show as a
    // difference.
    const int directorySize = m_context->contacts.directory().count();
    const auto agent = member(record);
    QCOMPARE(agent->name(), name);
    QCOMPARE(agent->userId(), userId);
    // A null contact is read as an empty id, which is what the row with the unknown user expects.
    QCOMPARE(agent->contact() ? agent->contact()->id() : QString(), contactId);
    QCOMPARE(agent->contact() ? agent->contact()->name() : QString(), contactName);
    // Compares pointers: the agent must share the directory's own object, not hold a copy that
    // could fall behind it.
    if (contactId.endsWith("_user"))
        QCOMPARE(agent->contact(), m_context->contacts.contactById(contactId).objectCast<zuv::contact>());
    // An entry of the agent's own stays out of the directory.
    QCOMPARE(m_context->contacts.directory().count(), directorySize);
    QVERIFY(!m_context->contacts.contactById("42_queueMember"));
}

void tst_queueitems::memberPaused_data()
{
    // Kept as a raw JSON value because the flag is accepted as a number, a text, a bool or null.
    QTest::addColumn<QJsonValue>("paused");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("isPaused");
    QTest::addColumn<bool>("active");

    QTest::newRow("0") << QJsonValue(0) << "" << false << true;
    QTest::newRow("\"0\"") << QJsonValue("0") << "" << false << true;
    QTest::newRow("false") << QJsonValue(false) << "" << false << true;
    QTest::newRow("null") << QJsonValue() << "" << false << true;
    QTest::newRow("1") << QJsonValue(1) << "" << true << false;
    QTest::newRow("\"1\"") << QJsonValue("1") << "" << true << false;
    QTest::newRow("true") << QJsonValue(true) << "" << true << false;
    // Paused and active are not opposites: a pause that carries a reason leaves the agent active,
    // while one without a reason does not.
    QTest::newRow("paused with a reason stays active") << QJsonValue(1) << "wrapup" << true << true;
}

void tst_queueitems::memberPaused()
{
    QFETCH(QJsonValue, paused);
    QFETCH(QString, reason);
    QFETCH(bool, isPaused);
    QFETCH(bool, active);

    const auto agent = member({{"id", "8"}, {"pbx_user_id", "3"}, {"paused", paused}, {"paused_reason", reason}});
    QCOMPARE(agent->paused(), isPaused);
    QCOMPARE(agent->isActive(), active);
    // The named property must agree with the getter. An unknown property would read false, so the
    // rows that expect true are the ones that prove it exists.
    QCOMPARE(agent->property("active").toBool(), active);
}

void tst_queueitems::memberUpdateKeepsWebchatCount_data()
{
    QTest::addColumn<QJsonObject>("report");
    QTest::addColumn<int>("webchats");

    // The other counters differ from the agent's starting values, so the test can tell an update
    // that was applied from one that was skipped.
    const QJsonObject base{{"id", "8"}, {"pbx_user_id", "3"}, {"calls_taken", 4}, {"dur_bridged", 30}};
    QJsonObject none = base;
    none["webchats_taken"] = 0;
    QJsonObject five = base;
    five["webchats_taken"] = 5;
    // A reported 0 is treated like no report, so the count of 3 survives; a report of 5 replaces
    // it.
    QTest::newRow("report of 0 keeps the count") << none << 3;
    QTest::newRow("no report keeps the count") << base << 3;
    QTest::newRow("report of 5 sets it") << five << 5;
}

void tst_queueitems::memberUpdateKeepsWebchatCount()
{
    QFETCH(QJsonObject, report);
    QFETCH(int, webchats);

    const auto agent = member({{"id", "8"}, {"pbx_user_id", "3"}, {"calls_taken", 1}});
    // Set by hand, as a count kept on this side would be, and before the spy is attached so that
    // its own signal is not counted.
    agent->setWebchatsTaken(3);
    QSignalSpy changed(agent.data(), &zuv::listItem::dataChanged);

    // The report is parsed into a second agent and merged from there. Calls taken go from 1 to 4
    // in the same update that leaves the webchats at 3.
    QVERIFY(agent->update(member(report)));
    QCOMPARE(agent->webchatsTaken(), webchats);
    QCOMPARE(agent->callsTaken(), 4);
    QCOMPARE(agent->durBridged(), 30);
    QCOMPARE(agent->id(), QString("8"));
    // All the changed fields together raise one signal.
    QCOMPARE(changed.count(), 1);
}

void tst_queueitems::callerParse_data()
{
    QTest::addColumn<QJsonObject>("record");
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("waitTime");
    QTest::addColumn<int>("position");
    QTest::addColumn<QDateTime>("added");
    QTest::addColumn<QString>("contactName");

    // In UTC to match the Z in the record; a local time would shift with the machine's time zone.
    const QDateTime added(QDate(2026, 3, 2), QTime(9, 15), Qt::UTC);
    QTest::newRow("colleague with surname")
        << QJsonObject{{"id", "c1"}, {"number", "201"}, {"wait_time", 12}, {"position", 2},
                       {"added", "2026-03-02T09:15:00Z"}, {"pbx_queue_id", "q1"}}
        << "201" << 12 << 2 << added << "Ada Lovelace";
    // Absent numbers read 0 and an absent time gives an invalid QDateTime. Without a surname the
    // display name is just the first name, with no trailing space.
    QTest::newRow("entry without surname") << QJsonObject{{"id", "c1"}, {"number", "202"}, {"pbx_queue_id", "q1"}}
                                           << "202" << 0 << 0 << QDateTime() << "Fay";
    // A number outside the directory is kept as text and leaves both the contact and the display
    // name empty.
    QTest::newRow("unknown number") << QJsonObject{{"id", "c1"}, {"number", "+4930999"}, {"pbx_queue_id", "q1"}}
                                    << "+4930999" << 0 << 0 << QDateTime() << "";
    // A position sent as text is converted, so "3" reads 3. A null wait reads -1, which sets it
    // apart from an absent one.
    QTest::newRow("numbers as text, null wait")
        << QJsonObject{{"id", "c1"}, {"number", "201"}, {"wait_time", QJsonValue()}, {"position", "3"},
                       {"pbx_queue_id", "q1"}}
        << "201" << -1 << 3 << QDateTime() << "Ada Lovelace";
}

void tst_queueitems::callerParse()
{
    QFETCH(QJsonObject, record);
    QFETCH(QString, number);
    QFETCH(int, waitTime);
    QFETCH(int, position);
    QFETCH(QDateTime, added);
    QFETCH(QString, contactName);

    const auto waiting = caller(record);
    QCOMPARE(waiting->id(), QString("c1"));
    QCOMPARE(waiting->queueId(), QString("q1"));
    QCOMPARE(waiting->number(), number);
    QCOMPARE(waiting->waitTime(), waitTime);
    QCOMPARE(waiting->position(), position);
    QCOMPARE(waiting->added(), added);
    QCOMPARE(waiting->contactDisplayName(), contactName);
    // The contact is null exactly in the row where no name is expected.
    QCOMPARE(waiting->contact().isNull(), contactName.isEmpty());
}

// The platform's report wins over the locally counted wait, even when the
// count had gone further.
void tst_queueitems::callerUpdateResetsWaitTime()
{
    const auto waiting = caller({{"id", "c1"}, {"number", "201"}, {"wait_time", 10}, {"pbx_queue_id", "q1"}});
    // Stands for fifteen local one-step counts: 10 + 15 = 25, which is past the 12 reported below.
    for (int tick = 0; tick < 15; ++tick)
        waiting->setWaitTime(waiting->waitTime() + 1);
    QCOMPARE(waiting->waitTime(), 25);

    // The report has another id and number on purpose. The number, and with it the contact, is
    // taken over; the id is not, so the entry stays the same one in its list.
    const auto report = caller({{"id", "other"}, {"number", "202"}, {"wait_time", 12}, {"pbx_queue_id", "q1"}});
    QSignalSpy changed(waiting.data(), &zuv::listItem::dataChanged);
    QVERIFY(waiting->update(report));
    QCOMPARE(waiting->waitTime(), 12);
    QCOMPARE(waiting->contactDisplayName(), QString("Fay"));
    QCOMPARE(waiting->id(), QString("c1"));
    QCOMPARE(changed.count(), 1);
}

void tst_queueitems::isInOwnQueue()
{
    auto own = QSharedPointer<zuv::queue>::create(*m_context);
    own->setId("q1");
    auto other = QSharedPointer<zuv::queue>::create(*m_context);
    other->setId("q2");
    m_context->queueList.append(own);
    m_context->queueList.append(other);
    // Only this queue gets an own member, and that is what makes it one of the user's own.
    own->setOwnMember(member({{"id", "8"}, {"pbx_user_id", "3"}}));

    const auto inOwn = caller({{"id", "c1"}, {"pbx_queue_id", "q1"}}, own);
    const auto inOther = caller({{"id", "c2"}, {"pbx_queue_id", "q2"}}, other);
    QVERIFY(inOwn->isInOwnQueue());
    QVERIFY(!inOther->isInOwnQueue());

    // The hub's queues are what count, not the queue the caller holds.
    m_context->queueList.remove(QString("q1"));
    QVERIFY(!inOwn->isInOwnQueue());
}

void tst_queueitems::permissions_data()
{
    QTest::addColumn<QJsonObject>("access");
    // The order is pickup, pause, logout, login, the same as in the lists built in permissions().
    QTest::addColumn<QList<bool>>("flags");

    // The text "0" counts as false although it is not empty, and the two keys left out read false.
    QTest::newRow("text 0 and number 1") << QJsonObject{{"pickup_call", "0"}, {"pause_members", 1}}
                                         << QList<bool>{false, true, false, false};
    // An empty text is false and any word tried here is true, so "yes" grants the right.
    QTest::newRow("bools, words and empty text")
        << QJsonObject{{"pickup_call", true}, {"pause_members", ""}, {"logout_members", "yes"}, {"login_members", 0}}
        << QList<bool>{true, false, true, false};
    // Even an empty object counts as loaded, so having no rights can be told apart from not
    // knowing them yet.
    QTest::newRow("no keys") << QJsonObject{} << QList<bool>{false, false, false, false};
}

void tst_queueitems::permissions()
{
    QFETCH(QJsonObject, access);
    QFETCH(QList<bool>, flags);

    zuv::queuePermissions rights;
    // False until the first parse, whatever the flags say.
    QVERIFY(!rights.loaded());
    QVERIFY(rights.parseFromJSON(access));
    QVERIFY(rights.loaded());
    const QList<bool> read{rights.canPickupCall(), rights.canPauseMembers(), rights.canLogoutMembers(),
                           rights.canLoginMembers()};
    QCOMPARE(read, flags);

    zuv::queuePermissions copied;
    // All four rights start as granted, so the copy has to clear flags as well as set them for the
    // comparison to hold.
    copied.parseFromJSON({{"pickup_call", 1}, {"pause_members", 1}, {"logout_members", 1}, {"login_members", 1}});
    copied.copyFrom(rights);
    const QList<bool> copiedFlags{copied.canPickupCall(), copied.canPauseMembers(), copied.canLogoutMembers(),
                                  copied.canLoginMembers()};
    QCOMPARE(copiedFlags, flags);
}

void tst_queueitems::updateFromOtherClassRefused()
{
    const auto agent = member({{"id", "8"}, {"membername", "Kim"}, {"pbx_user_id", "3"}});
    const auto waiting = caller({{"id", "c1"}, {"number", "201"}});
    auto rights = QSharedPointer<zuv::queuePermissions>::create();

    // Created before the refused updates, because their log lines are counted below.
    logTail log;
    // An item of another class is refused in the same way as a null pointer, with the same log
    // line.
    QVERIFY(!agent->update(waiting));
    QVERIFY(!waiting->update(agent));
    QVERIFY(!rights->update(nullptr));
    // The right class is accepted even when it holds nothing, and must not log: three refusals
    // give three lines.
    QVERIFY(rights->update(QSharedPointer<zuv::queuePermissions>::create()));
    QCOMPARE(log.text().count("update: item pointer is null"), 3);
    QCOMPARE(agent->name(), QString("Kim"));
    QCOMPARE(waiting->number(), QString("201"));
}

void tst_queueitems::requests_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("body");

    QTest::newRow("pickup") << "pickup" << "POST" << "/v1/queue/q1/caller/c1/pickup" << "";
    QTest::newRow("pause") << "pause" << "PATCH" << "/v1/queue/q1/member/8" << "paused=1";
    QTest::newRow("resume") << "resume" << "PATCH" << "/v1/queue/q1/member/8" << "paused=0";
    QTest::newRow("remove") << "remove" << "DELETE" << "/v1/queue/q1/member/8" << "";
}

// An accepted request changes nothing by itself (the lists follow the next
// queue event) and tells the user nothing.
void tst_queueitems::requests()
{
    QFETCH(QString, action);
    QFETCH(QString, method);
    QFETCH(QString, path);
    QFETCH(QString, body);

    QVERIFY(m_platform.setReply(method, path.mid(3), {{"status", 200}, {"json", QJsonObject{}}}));
    const auto waiting = caller({{"id", "c1"}, {"number", "201"}, {"pbx_queue_id", "q1"}});
    m_context->callerList.append(waiting);
    const auto agent = member({{"id", "8"}, {"pbx_user_id", "3"}, {"pbx_queue_id", "q1"}, {"paused", 0}});
    // The lambdas capture the local caller and agent by reference, so they may run only while this
    // function does.
    const QHash<QString, std::function<void()>> actions{
        {"pickup", [&] { waiting->answer(); }},
        {"pause", [&] { agent->pause(); }},
        {"resume", [&] { agent->resume(); }},
        {"remove", [&] { agent->remove(); }},
    };

    // Waiting for the finished reply matters, since the checks below would also hold if it had
    // simply not arrived yet.
    QSignalSpy replies(m_rest.get(), &QNetworkAccessManager::finished);
    // An action name that is not in the table yields an empty function, and calling that throws.
    actions.value(action)();
    QTRY_COMPARE(replies.count(), 1);

    const QJsonArray seen = m_platform.requestsTo(method, path);
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen.first()["body"].toString(), body);
    // Counts requests to any path, so a follow-up fetch after the action would be noticed.
    QCOMPARE(m_platform.requests().size(), 1);
    QVERIFY(m_context->shown.isEmpty());
    QCOMPARE(m_context->callerList.count(), 1);
    // This tells most in the pause row: the accepted pause does not set the flag locally.
    QVERIFY(!agent->paused());
}

void tst_queueitems::pickupRefused_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<bool>("removed");

    // Only a 404 takes the caller off the list. After a 403 or a 500 the call may still be
    // waiting, so its entry stays.
    QTest::newRow("taken by another agent") << 404 << notFoundNotice << true;
    QTest::newRow("no right to pick up") << 403 << notPickedUpNotice << false;
    QTest::newRow("server error") << 500 << notPickedUpNotice << false;
}

void tst_queueitems::pickupRefused()
{
    QFETCH(int, status);
    QFETCH(QString, notice);
    QFETCH(bool, removed);

    // The placeholders let one route cover any queue and caller.
    QVERIFY(m_platform.setFailure("POST", "/queue/{id}/caller/{caller}/pickup", status));
    const auto waiting = caller({{"id", "c1"}, {"number", "201"}, {"pbx_queue_id", "q1"}});
    // A second caller in the same queue shows that only the refused one is removed.
    const auto stays = caller({{"id", "c2"}, {"number", "202"}, {"pbx_queue_id", "q1"}});
    m_context->callerList.append(waiting);
    m_context->callerList.append(stays);

    waiting->answer();
    QTRY_COMPARE(m_context->shown.size(), 1);
    const auto shown = m_context->shown.first();
    QCOMPARE(shown.id, QString());
    QCOMPARE(shown.type, QString("default"));
    QCOMPARE(shown.timeout, 7000);
    QCOMPARE(shown.data["headerText"].toString(), notice);
    // This notice carries no origin key at all, not an empty one.
    QVERIFY(!shown.data.contains("origin"));
    QCOMPARE(shown.data["iconName"].toString(), QString("error.svg"));
    // The entry may go after the notice has been shown, so the removal is awaited separately.
    if (removed)
        QTRY_COMPARE(m_context->callerList.count(), 1);
    // Where no removal is expected there is nothing to wait for, so pending events are run first
    // to give a wrong removal the chance to show.
    QCoreApplication::processEvents();
    QCOMPARE(m_context->callerList.count(), removed ? 1 : 2);
    QVERIFY(m_context->callerList.contains("c2"));
}

// A refused pause leaves the agent as the last event showed it, and the
// user learns that it did not go through.
void tst_queueitems::memberActionRefused()
{
    QVERIFY(m_platform.setFailure("PATCH", "/queue/{id}/member/{member}", 403));
    const auto agent = member({{"id", "8"}, {"pbx_user_id", "3"}, {"pbx_queue_id", "q1"}, {"paused", 0}});
    // The agent starts unpaused, so a flag set ahead of the reply and not taken back would be
    // caught below.
    agent->pause();
    QTRY_COMPARE(m_context->shown.size(), 1);
    QCOMPARE(m_context->shown.first().data["headerText"].toString(), QString("Agent not paused"));
    QVERIFY(!agent->paused());
    QVERIFY(agent->isActive());
}

// Supplies main() and the event loop that delivers the replies; the moc file follows because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(tst_queueitems)
#include "tst_queueitems.moc"
