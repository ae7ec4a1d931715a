// One call queue: what it reads from the platform's records and events, the
// callers it merges into the shared list and the notices it raises, its
// agents kept in place, and its requests against the platform stand-in.
#include "backend/restapimanager.h"
#include "base/notificationorigin.h"
#include "contactcentre/queue.h"
#include "contactcentre/queuecaller.h"
#include "contactcentre/queuehistory.h"
#include "contactcentre/queuemember.h"
#include "tests/contactcentre/testcontactcentrecontext.h"
#include "tests/fakeplatform/fakeplatformprocess.h"
#include "tests/support/timescale.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

#include <memory>

namespace {

// The wait time is fixed at 5, so two records built from the same arguments are equal; a test that
// needs another value changes the record afterwards.
QJsonObject caller(const QString& id, const QString& queueId, const QString& number, int position = 1)
{
    return {{"id", id}, {"pbx_queue_id", queueId}, {"number", number}, {"position", position}, {"wait_time", 5}};
}

// The queue id is the one makeQueue() gives by default. The user id is the bare back-end id such
// as "17", not the directory's list id "17_user"; the record's own id is a third value, and the
// one the member requests are addressed by.
QJsonObject member(const QString& id, const QString& userId, const QString& name, int priority = 0,
                   const QJsonValue& paused = 0, const QString& reason = {})
{
    return {{"id", id}, {"pbx_queue_id", "5"}, {"pbx_user_id", userId}, {"membername", name},
            {"priority", priority}, {"paused", paused},      {"paused_reason", reason}};
}

// Names come in row order, so a comparison checks the sorting as well as who is in the list.
QStringList memberNames(zuv::queue& item)
{
    QStringList names;
    for (const auto& row : item.members()->items())
        names.append(row.staticCast<zuv::queueMember>()->name());
    return names;
}

using queryList = QList<std::pair<QString, QString>>;

// The items keep the order they have in the URL, so tests may compare whole queries or pick an
// item by its index. Full decoding turns an escaped key back into "queues[]".
queryList queryOf(const QJsonObject& request)
{
    queryList items;
    for (const auto& [key, value] : QUrlQuery(request["query"].toString()).queryItems(QUrl::FullyDecoded))
        items.append({key, value});
    return items;
}

// The rows on this page and the total the platform claims are set apart: cdrPage(50, 62) is a full
// first page with 12 records still to come. Ids run from firstId + "0", so a second page needs
// another prefix to bring new ids.
QJsonObject cdrPage(int rows, int count, const QString& firstId = "c")
{
    QJsonArray cdr;
    for (int row = 0; row < rows; ++row)
        cdr.append(QJsonObject{{"id", firstId + QString::number(row)}, {"disposition", "ANSWERED"}});
    return {{"json", QJsonObject{{"count", count}, {"cdr", cdr}}}};
}

} // namespace

// One platform process and one REST manager serve all tests, while the context with its lists,
// contacts and preferences is new for each. Most tests feed JSON to a queue through
// parseFromJSON() or updateFromEvent() and read the outcome from the queue, from the context's
// shared lists or from the notices recorded in its shown and removed members. The member request
// and history tests look at what reached the platform instead.
class tst_queue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void parse_data();
    void parse();
    void newCallerNotifiesAgentsOnce();
    void newCallerText_data();
    void newCallerText();
    void departedCallerLeavesAndIsWithdrawn();
    void ownCallersFollowTheOwnMembership();
    void knownCallerTellsWhatChanged();
    void membersKeptInPlaceOrReplaced();
    void memberOrder_data();
    void memberOrder();
    void storedSettings();
    void updateTakesOver();
    void matchesSearch_data();
    void matchesSearch();
    void joinAndReorderBodies();
    void historyQuery_data();
    void historyQuery();
    void historyPaging();
    void filterChangeDropsOlderPage();
    void demoHistoryPagesUnderFilter();

private:
    // A queue with id 5, named Sales, held by the context's queue list.
    QSharedPointer<zuv::queue> makeQueue(const QJsonObject& extra = {});

    // Destruction runs in reverse, so the context goes before the REST manager whose raw pointer
    // it holds, and the manager before the platform process.
    fakePlatformProcess m_platform;
    std::unique_ptr<zuv::restAPIManager> m_rest;
    std::unique_ptr<testContactCentreContext> m_context;
};

void tst_queue::initTestCase()
{
    QVERIFY2(m_platform.start(), qPrintable(m_platform.errorString()));
    // Set before the REST manager is made, because the address is known only once the process has
    // started.
    qputenv("ZUV_API_URL", m_platform.apiUrl().toUtf8());
    m_rest = std::make_unique<zuv::restAPIManager>();
    m_rest->setAccessToken(fakePlatformProcess::defaultToken);
}

void tst_queue::init()
{
    QVERIFY2(m_platform.reset(), qPrintable(m_platform.errorString()));
    m_context = std::make_unique<testContactCentreContext>();
    m_context->restManager = m_rest.get();
    // User 17 is the own user, so a queue counts the user as its agent when its members include
    // "17".
    m_context->setOwnUserEntry(m_context->addContact("17_user", "17", "Olga", "Own"));
    // The small first letter matters to the name order: a comparison by character code would put
    // "anna" behind "Olga".
    m_context->addContact("18_user", "18", "anna");
    m_context->addContact("19_user", "19", "Bert");
    // The one contact with a phone number; newCallerText() expects a caller with this number to be
    // shown by name.
    m_context->addContact("20_user", "20", "Cleo", "Field", "0301234567");
}

QSharedPointer<zuv::queue> tst_queue::makeQueue(const QJsonObject& extra)
{
    auto item = QSharedPointer<zuv::queue>::create(*m_context);
    QJsonObject record{{"id", "5"}, {"name", "Sales"}, {"pbx_queue_number", "800"}};
    // An extra key replaces a default one, so a test can rename the queue; other keys are added to
    // the record.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        record.insert(it.key(), it.value());
    item->parseFromJSON(record);
    // The context's list shares ownership, so the queue stays alive in it even if the test lets go
    // of the returned pointer.
    m_context->queueList.append(item);
    return item;
}

// Each row parses two records into the same queue and then reads one property. The first sets a
// starting value, the second shows what is overwritten and what an absent key leaves alone.
void tst_queue::parse_data()
{
    QTest::addColumn<QJsonObject>("first");
    QTest::addColumn<QJsonObject>("second");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("expected");

    // The key is the threshold and the value names the level, so "30": "notice" is read as a
    // noticeLevel of 30.
    const QJsonObject colors{{"wait_colors", QJsonObject{{"30", "notice"}, {"60", "warning"}, {"120", "critical"}}}};
    const QJsonObject otherLevel{{"wait_colors", QJsonObject{{"90", "alarm"}}}};
    QTest::newRow("notice threshold") << colors << QJsonObject{} << "noticeLevel" << QVariant(30);
    QTest::newRow("warning threshold") << colors << QJsonObject{} << "warningLevel" << QVariant(60);
    QTest::newRow("critical threshold") << colors << QJsonObject{} << "criticalLevel" << QVariant(120);
    QTest::newRow("unknown level changes nothing") << colors << otherLevel << "warningLevel" << QVariant(60);

    // The flag arrives as text or as a boolean. The rows that switch it off start from an enabled
    // queue, since otherwise a reader that ignored the second record could pass too.
    const auto transcription = [](const QJsonValue& enabled) {
        return QJsonObject{{"transcription", QJsonObject{{"enabled", enabled}}}};
    };
    QTest::newRow("transcription \"1\"") << QJsonObject{} << transcription("1") << "transcriptionEnabled"
                                         << QVariant(true);
    QTest::newRow("transcription true") << QJsonObject{} << transcription(true) << "transcriptionEnabled"
                                        << QVariant(true);
    QTest::newRow("transcription \"0\"") << transcription(true) << transcription("0") << "transcriptionEnabled"
                                         << QVariant(false);
    QTest::newRow("transcription false") << transcription("1") << transcription(false) << "transcriptionEnabled"
                                         << QVariant(false);
    QTest::newRow("transcription absent keeps it") << transcription("1") << QJsonObject{} << "transcriptionEnabled"
                                                   << QVariant(true);

    // Null and text that is no number both give -1, the mark for an unknown count, while an absent
    // key keeps the 3 read before. Starting from 3 here proves that null resets the value.
    QTest::newRow("waiting null") << QJsonObject{{"waiting", 3}} << QJsonObject{{"waiting", QJsonValue()}} << "waiting"
                                  << QVariant(-1);
    QTest::newRow("waiting as text") << QJsonObject{} << QJsonObject{{"waiting", "7"}} << "waiting" << QVariant(7);
    QTest::newRow("waiting no number") << QJsonObject{} << QJsonObject{{"waiting", "seven"}} << "waiting"
                                       << QVariant(-1);
    QTest::newRow("waiting absent keeps it") << QJsonObject{{"waiting", 3}} << QJsonObject{} << "waiting"
                                             << QVariant(3);
    QTest::newRow("service level") << QJsonObject{} << QJsonObject{{"service_level", "0.85"}} << "serviceLevel"
                                   << QVariant(0.85);

    const QJsonObject tbr{{"tbr", QJsonObject{{"id", 4}, {"name", "Office hours"}, {"pbx_color_hex", "#00ff00"},
                                              {"next_open", "2026-12-17T08:00:00Z"}}}};
    // The id is sent as the number 4 and has to come out as text.
    QTest::newRow("tbr id") << QJsonObject{} << tbr << "tbrId" << QVariant("4");
    QTest::newRow("tbr name") << QJsonObject{} << tbr << "tbrName" << QVariant("Office hours");
    QTest::newRow("tbr colour") << QJsonObject{} << tbr << "tbrColorHex" << QVariant("#00ff00");
    QTest::newRow("tbr next open") << QJsonObject{} << tbr << "tbrNextOpen"
                                   << QVariant(QDateTime(QDate(2026, 12, 17), QTime(8, 0), Qt::UTC));
    // The same short record treats two missing keys differently: the name is emptied, the colour
    // stays.
    QTest::newRow("tbr without name empties it")
        << tbr << QJsonObject{{"tbr", QJsonObject{{"id", 4}}}} << "tbrName" << QVariant("");
    QTest::newRow("tbr without colour keeps it")
        << tbr << QJsonObject{{"tbr", QJsonObject{{"id", 4}}}} << "tbrColorHex" << QVariant("#00ff00");
}

void tst_queue::parse()
{
    QFETCH(QJsonObject, first);
    QFETCH(QJsonObject, second);
    QFETCH(QString, property);
    QFETCH(QVariant, expected);

    const auto item = makeQueue(first);
    QVERIFY(item->parseFromJSON(second));
    // The property is looked up by name at run time, so a misspelt name in a row yields an invalid
    // value and fails the comparison instead of the build.
    const QVariant value = item->property(qPrintable(property));
    if (expected.typeId() == QMetaType::QDateTime)
        QCOMPARE(value.toDateTime().toUTC(), expected.toDateTime());
    else
        QCOMPARE(value, expected);
}

void tst_queue::newCallerNotifiesAgentsOnce()
{
    // A load brings callers before agents: nobody is told of those waiting.
    const QJsonArray two{caller("c1", "5", "111"), caller("c2", "5", "222")};
    // The user does become an agent through this record, yet c1 and c2 raise no notice, because
    // they are taken in before the membership is known.
    const auto item = makeQueue({{"callers", two}, {"members", QJsonArray{member("m1", "17", "Olga")}}});
    QVERIFY(item->loggedIn());
    QCOMPARE(m_context->callerList.count(), 2);
    QCOMPARE(m_context->shown.size(), 0);

    QJsonArray three = two;
    three.append(caller("c3", "5", "333"));
    item->updateFromEvent({{"callers", three}});
    // The event lists c1 and c2 again, but just c3 is new, so one notice is raised for it and not
    // three.
    QCOMPARE(m_context->shown.size(), 1);
    const auto shown = m_context->shown.first();
    // The notice id is "queueCaller" followed by the caller's id. The same id is used to withdraw
    // the notice when the caller leaves, so the two must stay in step.
    QCOMPARE(shown.id, "queueCallerc3");
    QCOMPARE(shown.type, "default");
    QCOMPARE(shown.timeout, 10000);
    QCOMPARE(shown.data["itemId"].toString(), "c3");
    QCOMPARE(shown.data["origin"].toInt(), int(zuv::NotificationOrigin::QueueCaller));
    QCOMPARE(shown.data["group"].toString(), item->id());
    QCOMPARE(shown.data["headerText"].toString(), "Queue call");
    QCOMPARE(shown.data["buttonName"].toString(), "Pick up");
    QCOMPARE(shown.data["iconName"].toString(), "group.svg");

    // The same callers again: nothing new.
    item->updateFromEvent({{"callers", three}});
    QCOMPARE(m_context->shown.size(), 1);
    QCOMPARE(m_context->callerList.count(), 3);

    // The switch off, or the user no agent: new callers come silently.
    m_context->preferences.notifications()->setNewCallInQueue(false);
    three.append(caller("c4", "5", "444"));
    item->updateFromEvent({{"callers", three}});
    // Switched on again before the next step, so that the silence about c5 can come from the lost
    // membership alone.
    m_context->preferences.notifications()->setNewCallInQueue(true);
    item->updateFromEvent({{"members", QJsonArray{member("m2", "18", "anna")}}});
    QVERIFY(!item->loggedIn());
    three.append(caller("c5", "5", "555"));
    item->updateFromEvent({{"callers", three}});
    QCOMPARE(m_context->shown.size(), 1);
    // Callers without a notice are still listed: c1 to c5 are all there.
    QCOMPARE(m_context->callerList.count(), 5);
}

void tst_queue::newCallerText_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("text");

    QTest::newRow("anonymous in any case") << "AnonYmous" << "Anonymous in Sales";
    // The number is that of Cleo Field, added in init(); the name replaces it in the text.
    QTest::newRow("directory entry") << "0301234567" << "Cleo Field in Sales";
    QTest::newRow("unknown number") << "0309999" << "0309999 in Sales";
}

void tst_queue::newCallerText()
{
    QFETCH(QString, number);
    QFETCH(QString, text);

    // The user has to be an agent before the event arrives, or the new caller would come without a
    // notice.
    const auto item = makeQueue({{"members", QJsonArray{member("m1", "17", "Olga")}}});
    item->updateFromEvent({{"callers", QJsonArray{caller("c1", "5", number)}}});
    QCOMPARE(m_context->shown.size(), 1);
    QCOMPARE(m_context->shown.first().data["subHeaderText"].toString(), text);
}

void tst_queue::departedCallerLeavesAndIsWithdrawn()
{
    const auto sales = makeQueue();
    auto support = QSharedPointer<zuv::queue>::create(*m_context);
    // This queue is not in the context's queue list, yet its caller goes into the shared caller
    // list. It is there to show that changes to the Sales queue leave other queues' callers alone.
    support->parseFromJSON({{"id", "6"}, {"callers", QJsonArray{caller("s1", "6", "900")}}});
    // The positions differ from the order in the array, so c2 with position 1 must come first
    // although it is sent second.
    sales->updateFromEvent(
        {{"callers", QJsonArray{caller("c1", "5", "111", 2), caller("c2", "5", "222", 1), caller("c3", "5", "333", 3)}}});
    QCOMPARE(sales->callers()->count(), 3);
    // The queue's view orders by position.
    QCOMPARE(sales->callers()->qmlGetIdByIndex(0), "c2");

    sales->updateFromEvent({{"callers", QJsonArray{caller("c1", "5", "111", 1), caller("c3", "5", "333", 2)}}});
    // The withdrawal is asked for by caller id alone, even though this queue has no agents and so
    // had no notice to raise.
    QCOMPARE(m_context->removed, QStringList{"queueCallerc2"});
    QVERIFY(!m_context->callerList.contains("c2"));
    QVERIFY(m_context->callerList.contains("s1"));
    QCOMPARE(sales->callers()->count(), 2);
    QCOMPARE(support->callers()->count(), 1);
    QCOMPARE(sales->callers()->qmlGetIdByIndex(0), "c1");
    // Positions that change places reorder the view.
    sales->updateFromEvent({{"callers", QJsonArray{caller("c1", "5", "111", 2), caller("c3", "5", "333", 1)}}});
    QCOMPARE(sales->callers()->qmlGetIdByIndex(0), "c3");

    // No callers at all empties only this queue.
    sales->updateFromEvent({{"callers", QJsonArray{}}});
    // What remains is s1 of the other queue.
    QCOMPARE(m_context->callerList.count(), 1);
    // The empty event withdraws c1 and c3 in addition to c2 from before, which makes three.
    QCOMPARE(m_context->removed.size(), 3);
}

// An event that only counts a caller's wait on tells the waiting time, not
// every view of the callers' list; a caller whose record changed tells the list.
// The callers of the queues the user is an agent of: a queue the user joins
// or leaves by a queue event brings its waiting callers in or takes them out.
void tst_queue::ownCallersFollowTheOwnMembership()
{
    const auto item = makeQueue({{"callers", QJsonArray{caller("c1", "5", "111")}}});
    const auto other = QSharedPointer<zuv::queue>::create(*m_context);
    other->parseFromJSON({{"id", "6"}, {"callers", QJsonArray{caller("c2", "6", "222")}}});
    // Added by hand because makeQueue() does this only for its own queue; both queues are then
    // known to the context when the own callers are worked out.
    m_context->queueList.append(other);
    QCOMPARE(m_context->callerList.count(), 2);
    // Both callers are waiting, but neither queue has the own user among its members yet.
    QCOMPARE(m_context->queuesOwnCallers()->count(), 0);

    item->updateFromEvent({{"members", QJsonArray{member("m1", "17", "Olga")}}});
    // Joining queue 5 brings in c1, which was waiting already and is not part of this event. c2
    // stays out, as queue 6 still has no agents.
    QCOMPARE(m_context->queuesOwnCallers()->count(), 1);
    QCOMPARE(m_context->queuesOwnCallers()->qmlGetIdByIndex(0), QString("c1"));

    // A member list in an event stands for the whole list: m1 is missing from it, so the user is
    // no longer an agent and c1 drops out of the view.
    item->updateFromEvent({{"members", QJsonArray{member("m2", "18", "anna")}}});
    QCOMPARE(m_context->queuesOwnCallers()->count(), 0);
}

void tst_queue::knownCallerTellsWhatChanged()
{
    const auto sales = makeQueue();
    sales->updateFromEvent({{"callers", QJsonArray{caller("c1", "5", "111")}}});
    // Held across the later events: new values showing up in this very object prove that a known
    // caller is updated and not replaced.
    const auto listed = m_context->callerList.getById("c1").objectCast<zuv::queueCaller>();
    // Both spies start after the caller was added, so they see changes to the existing row and not
    // its arrival.
    QSignalSpy rowChanged(&m_context->callerList, &QAbstractItemModel::dataChanged);
    QSignalSpy waited(listed.data(), &zuv::queueCaller::waitTimeChanged);

    QJsonObject later = caller("c1", "5", "111");
    later["wait_time"] = 9;
    sales->updateFromEvent({{"callers", QJsonArray{later}}});
    QCOMPARE(listed->waitTime(), 9);
    QCOMPARE(waited.count(), 1);
    // Only the wait time went from 5 to 9. The caller's own signal reports it, and the list stays
    // quiet, which spares its views an update for each tick.
    QCOMPARE(rowChanged.count(), 0);

    later["number"] = "222";
    sales->updateFromEvent({{"callers", QJsonArray{later}}});
    QCOMPARE(listed->number(), QString("222"));
    QCOMPARE(rowChanged.count(), 1);
    // The wait time is still 9 in this record, so it is not announced a second time.
    QCOMPARE(waited.count(), 1);
}

void tst_queue::membersKeptInPlaceOrReplaced()
{
    const auto item = makeQueue(
        {{"members", QJsonArray{member("m1", "17", "Olga", 1), member("m2", "18", "anna", 2)}}});
    // Watches the model's signals for the rest of the test and aborts at once if rows and signals
    // do not agree.
    QAbstractItemModelTester tester(item->members(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(item->members(), &zuv::list::modelReset);
    // Olga has priority 1 and so holds the first row. The pointer is kept to tell a row that was
    // updated from one that was replaced.
    const auto firstRow = item->members()->getAt(0);
    QCOMPARE(item->ownMember(), firstRow.staticCast<zuv::queueMember>());

    // Same agents, same order: the rows stay and take the new values.
    item->updateFromEvent({{"members", QJsonArray{member("m1", "17", "Olga", 1, 1), member("m2", "18", "anna", 2)}}});
    QCOMPARE(resets.count(), 0);
    QCOMPARE(item->members()->getAt(0), firstRow);
    // The pause arrived through the same row object, so the own member needs no new lookup to show
    // it.
    QVERIFY(item->ownMember()->paused());
    QCOMPARE(item->ownMember(), firstRow.staticCast<zuv::queueMember>());

    // One agent more: one reset. An agent the directory lacks is left out.
    item->updateFromEvent({{"members", QJsonArray{member("m1", "17", "Olga", 1), member("m2", "18", "anna", 2),
                                                  member("m3", "19", "Bert", 3), member("m4", "99", "Nobody", 4)}}});
    // Two agents become three in a single reset, not one per row; user 99 is in the fourth record
    // but not among the contacts.
    QCOMPARE(resets.count(), 1);
    QCOMPARE(memberNames(*item), (QStringList{"Olga", "anna", "Bert"}));

    // One fewer, the own one among them: replaced, and the user is no agent.
    item->updateFromEvent({{"members", QJsonArray{member("m2", "18", "anna", 2), member("m3", "19", "Bert", 3)}}});
    QCOMPARE(resets.count(), 2);
    QVERIFY(!item->loggedIn());

    // Without the own user the agents are not read at all.
    m_context->setOwnUserEntry(nullptr);
    item->updateFromEvent({{"members", QJsonArray{}}});
    QCOMPARE(item->members()->count(), 2);
}

void tst_queue::memberOrder_data()
{
    QTest::addColumn<int>("sortBy");
    QTest::addColumn<QStringList>("expected");

    // Lower numbers come first: Olga has 1, Bert 2, and anna and Cleo share 3, with anna in front.
    QTest::newRow("priority") << int(zuv::queue::Priority) << QStringList{"Olga", "Bert", "anna", "Cleo"};
    QTest::newRow("undefined as priority") << int(zuv::queue::Undefined) << QStringList{"Olga", "Bert", "anna", "Cleo"};
    // Bert is paused by hand; Cleo's automatic pause keeps her active.
    QTest::newRow("status") << int(zuv::queue::Status) << QStringList{"anna", "Cleo", "Olga", "Bert"};
    // Upper and lower case are treated alike, so "anna" comes before "Bert".
    QTest::newRow("name") << int(zuv::queue::Name) << QStringList{"anna", "Bert", "Cleo", "Olga"};
}

void tst_queue::memberOrder()
{
    QFETCH(int, sortBy);
    QFETCH(QStringList, expected);

    // Agents whose user is not in the directory are left out, so user 21 has to be added for the
    // fourth record to count.
    m_context->addContact("21_user", "21", "Cleo");
    const QJsonArray members{member("m2", "18", "anna", 3), member("m3", "19", "Bert", 2, 1),
                             member("m4", "21", "Cleo", 3, 1, "wrapup"), member("m1", "17", "Olga", 1)};
    // Stored as the user's choice, read at the next parse.
    m_context->preferences.setQueuesOrder(QJsonArray{QJsonObject{{"id", "5"}, {"sortMembersBy", sortBy}}});
    const auto item = makeQueue({{"members", members}});
    // The stored number must survive the way from the preferences into the queue before the order
    // of the names means anything.
    QCOMPARE(int(item->sortMembersBy()), sortBy);
    QCOMPARE(memberNames(*item), expected);

    // Choosing another order re-sorts at once.
    item->setSortMembersBy(zuv::queue::Name);
    QCOMPARE(memberNames(*item), (QStringList{"anna", "Bert", "Cleo", "Olga"}));
}

void tst_queue::storedSettings()
{
    // The second entry has its id as the number 5, while the queue's id is the text "5"; the two
    // must still match. The key "x" stands for data this class does not know.
    m_context->preferences.setQueuesOrder(
        QJsonArray{QJsonObject{{"id", "4"}, {"isHidden", true}}, QJsonObject{{"id", 5}, {"isHidden", true}, {"x", 1}}});
    const auto item = makeQueue();
    QVERIFY(item->isHidden());
    int refilters = 0;
    // The count is this function's: the connections go with it.
    QObject counting;
    // A view may tell of a new filter result by a layout change or by a reset, so both are counted
    // and the test does not depend on which one comes.
    connect(m_context->visibleQueues(), &QAbstractItemModel::layoutChanged, &counting, [&refilters] { ++refilters; });
    connect(m_context->visibleQueues(), &QAbstractItemModel::modelReset, &counting, [&refilters] { ++refilters; });

    item->setIsHidden(false);
    const QJsonArray order = m_context->preferences.queuesOrder();
    QCOMPARE(order.size(), 2);
    // The entry is changed where it stands: its numeric id and the unknown "x" survive, and the
    // sort order is written along with the hidden flag even though it was not stored before.
    QCOMPARE(order.at(1).toObject(),
             (QJsonObject{{"id", 5}, {"isHidden", false}, {"sortMembersBy", 0}, {"x", 1}}));
    QVERIFY(refilters > 0);

    // A queue the order lacks is added at its end.
    auto other = QSharedPointer<zuv::queue>::create(*m_context);
    // Parsing alone adds nothing to the stored order; the entry appears when a setting is chosen,
    // and it then holds both settings.
    other->parseFromJSON({{"id", "9"}});
    other->setSortMembersBy(zuv::queue::Status);
    QCOMPARE(m_context->preferences.queuesOrder().last().toObject(),
             (QJsonObject{{"id", "9"}, {"isHidden", false}, {"sortMembersBy", 1}}));

    // Without an account the choice stays in the item only.
    m_context->sharedUser = nullptr;
    item->setIsHidden(true);
    QVERIFY(item->isHidden());
    // The item is hidden now, but the stored entry still has the false written earlier.
    QCOMPARE(m_context->preferences.queuesOrder().at(1).toObject()["isHidden"], false);
}

void tst_queue::updateTakesOver()
{
    const auto item = makeQueue({{"webchat_channel_id", "w1"},
                                 {"transcription", QJsonObject{{"enabled", "1"}}},
                                 {"access", QJsonObject{{"pickup_call", 1}}}});
    // A second object for the same queue, as a later record of it would give. It carries no
    // channel, transcription or rights, so the checks below can tell what is taken over from what
    // is kept.
    auto other = QSharedPointer<zuv::queue>::create(*m_context);
    other->parseFromJSON({{"id", "5"},
                          {"name", "Sales team"},
                          {"waiting", 4},
                          {"members", QJsonArray{member("m1", "17", "Olga")}}});
    QVERIFY(item->update(other));
    QCOMPARE(item->name(), "Sales team");
    QCOMPARE(item->waiting(), 4);
    // The row objects themselves are shared, not copied, and the own member must point to the same
    // object as the other queue's.
    QCOMPARE(item->members()->getAt(0), other->members()->getAt(0));
    QCOMPARE(item->ownMember(), other->ownMember());
    // Its own channel, transcription and rights stay: the other's rights were
    // never loaded.
    QCOMPARE(item->webchatChannelId(), "w1");
    QVERIFY(item->transcriptionEnabled());
    QVERIFY(item->permissions()->canPickupCall());

    // Now the other queue has rights of its own, so update() takes them whole: picking up goes
    // from allowed to refused, and pausing members becomes allowed.
    other->parseFromJSON({{"access", QJsonObject{{"pickup_call", 0}, {"pause_members", 1}}}});
    QVERIFY(item->update(other));
    QVERIFY(!item->permissions()->canPickupCall());
    QVERIFY(item->permissions()->canPauseMembers());

    const QRegularExpression refused("update: item pointer is null");
    // Each call covers one message, and an expected message that does not come fails the test, so
    // the two refused updates below need two calls.
    QTest::ignoreMessage(QtWarningMsg, refused);
    QTest::ignoreMessage(QtWarningMsg, refused);
    // An item of another type ends in the same warning as a null pointer and leaves update()
    // returning false.
    QVERIFY(!item->update(QSharedPointer<zuv::queueMember>::create()));
    QVERIFY(!item->update(nullptr));
}

void tst_queue::matchesSearch_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matches");

    QTest::newRow("empty") << "" << true;
    QTest::newRow("name in other case") << "SALES" << true;
    // "00" occurs in the number 800 and not in the name, so this row passes through the number
    // alone.
    QTest::newRow("part of the number") << "00" << true;
    QTest::newRow("neither") << "support" << false;
}

void tst_queue::matchesSearch()
{
    QFETCH(QString, text);
    QFETCH(bool, matches);

    const auto item = makeQueue({{"name", "Sales team"}});
    QCOMPARE(item->matchesSearch(text), matches);
}

void tst_queue::joinAndReorderBodies()
{
    // The record ids 7, 3 and 9 are out of numeric order on purpose of the priority check further
    // down, where they must follow the rows and not be sorted.
    const auto item = makeQueue({{"members", QJsonArray{member("7", "18", "anna", 1), member("3", "19", "Bert", 2),
                                                        member("9", "20", "Cleo", 3)}}});
    // The list ids are turned into back-end user ids, with one request for each agent. "404_user"
    // is not in the directory and is skipped, so three ids lead to two requests.
    item->requestJoinMembers(QJsonArray{"19_user", "404_user", "20_user"});
    QTRY_COMPARE(m_platform.requestsTo("POST", "/v1/queue/5/member").size(), 2);
    const QJsonArray joins = m_platform.requestsTo("POST", "/v1/queue/5/member");
    QCOMPARE(joins.at(0)["body"].toString(), "pbx_user_id=19");
    QCOMPARE(joins.at(1)["body"].toString(), "pbx_user_id=20");

    item->requestJoinMe();
    QTRY_COMPARE(m_platform.requestsTo("POST", "/v1/queue/5/member").size(), 3);
    QCOMPARE(m_platform.requestsTo("POST", "/v1/queue/5/member").at(2)["body"].toString(), "pbx_user_id=17");

    item->updateMembersPriority();
    QTRY_COMPARE(m_platform.requestsTo("PATCH", "/v1/queue/5/member/order").size(), 1);
    // The index is the row and the value is the member record's id, not the user's.
    QCOMPARE(m_platform.requestsTo("PATCH", "/v1/queue/5/member/order").at(0)["body"].toString(),
             "order[0]=7&order[1]=3&order[2]=9");

    // A back-end user id is no directory list id: nothing is removed.
    QVERIFY(m_platform.clearRequests());
    item->requestRemoveMember("19");
    // The list id leads to user 19, Bert, and from there to his member record 3, which is what the
    // request names.
    item->requestRemoveMember("19_user");
    // All requests are counted, not just those with DELETE, so anything sent for the plain "19"
    // would show up here.
    QTRY_COMPARE(m_platform.requests().size(), 1);
    QCOMPARE(m_platform.requests().at(0)["method"].toString(), "DELETE");
    QCOMPARE(m_platform.requests().at(0)["path"].toString(), "/v1/queue/5/member/3");
}

void tst_queue::historyQuery_data()
{
    QTest::addColumn<bool>("answered");
    QTest::addColumn<bool>("handled");
    QTest::addColumn<bool>("unhandled");
    QTest::addColumn<queryList>("filter");

    QTest::newRow("none") << false << false << false << queryList{};
    QTest::newRow("answered") << true << false << false << queryList{{"disposition", "ANSWERED"}};
    // Handled and unhandled both concern missed calls, so they share the disposition and differ in
    // the handled status.
    QTest::newRow("handled") << false << true << false
                             << queryList{{"disposition", "NOANSWERED"}, {"handled_status", "handled"}};
    QTest::newRow("unhandled") << false << false << true
                               << queryList{{"disposition", "NOANSWERED"}, {"handled_status", "new"}};
    // With all three set, the answered filter leaves no trace of the other two in the query.
    QTest::newRow("answered wins") << true << true << true << queryList{{"disposition", "ANSWERED"}};
}

void tst_queue::historyQuery()
{
    QFETCH(bool, answered);
    QFETCH(bool, handled);
    QFETCH(bool, unhandled);
    QFETCH(queryList, filter);

    // The reply is the same three answered records whatever the filter says; this test is about
    // the query sent, not the rows returned.
    QVERIFY(m_platform.setReply("GET", "/queue/cdr", cdrPage(3, 3)));
    const auto item = makeQueue();
    // Setting the filters starts a load by itself, even when all three are off, as the first row
    // shows. Calling for a page here as well would blur the check for a single request.
    item->updateFilters(answered, handled, unhandled);
    QTRY_COMPARE(item->history()->count(), 3);
    const QJsonArray seen = m_platform.requestsTo("GET", "/v1/queue/cdr");
    QCOMPARE(seen.size(), 1);
    // The order counts: the four fixed items come first and the filter's items follow.
    const queryList expected =
        queryList{{"queues[]", "5"}, {"limit", "50"}, {"limit_from", "0"}, {"order", "DESC"}} + filter;
    QCOMPARE(queryOf(seen.at(0).toObject()), expected);
}

void tst_queue::historyPaging()
{
    QVERIFY(m_platform.setReply("GET", "/queue/cdr", cdrPage(50, 62)));
    const auto item = makeQueue();
    QSignalSpy counted(item.data(), &zuv::queue::allCdrRowsCountChanged);
    item->requestNextCdrRows();
    // Asked while the first page is still on its way, so it must not send a second request for the
    // same rows.
    item->requestNextCdrRows();
    QTRY_COMPARE(item->history()->count(), 50);
    QCOMPARE(item->allCdrRowsCount(), 62);
    QCOMPARE(m_platform.requestsTo("GET", "/v1/queue/cdr").size(), 1);
    QVERIFY(counted.count() >= 1);

    // The next page starts at the rows held; a short one ends paging.
    QVERIFY(m_platform.setReply("GET", "/queue/cdr", cdrPage(12, 62, "d")));
    item->requestNextCdrRows();
    QTRY_COMPARE(item->history()->count(), 62);
    // Index 2 is the place of limit_from in the query, as historyQuery() lays down.
    QCOMPARE(queryOf(m_platform.requestsTo("GET", "/v1/queue/cdr").at(1).toObject()).at(2),
             (std::pair<QString, QString>("limit_from", "50")));
    QCOMPARE(item->allCdrRowsCount(), 62);
    item->requestNextCdrRows();
    // No request is expected, so there is no event to wait for; the pause gives a wrongly sent one
    // time to arrive.
    QTest::qWait(scaledMs(100));
    QCOMPARE(m_platform.requestsTo("GET", "/v1/queue/cdr").size(), 2);

    // A failed page keeps what is held and lets the same page be asked again.
    item->resetHistory();
    // The last argument limits the failure to one request, so the retry below gets the 12-row
    // reply that is still set.
    QVERIFY(m_platform.setFailure("GET", "/queue/cdr", 500, 0, 1));
    item->requestNextCdrRows();
    // Loading has to end after a failure too, because a page asked for during a load is ignored.
    QTRY_VERIFY(!item->cdrLoading());
    QCOMPARE(item->history()->count(), 0);
    item->requestNextCdrRows();
    QTRY_COMPARE(item->history()->count(), 12);
}

void tst_queue::filterChangeDropsOlderPage()
{
    // The demo queue's unfiltered first page holds answered calls too; it
    // answers late, after the filter changed.
    QVERIFY(m_platform.setFailure("GET", "/queue/cdr", 0, scaledMs(300), 1));
    auto item = QSharedPointer<zuv::queue>::create(*m_context);
    item->parseFromJSON({{"id", "801"}});
    QSignalSpy replies(m_rest.get(), &QNetworkAccessManager::finished);
    item->requestNextCdrRows();
    // Sent while the unfiltered page is still pending, so two loads overlap and the newer one
    // answers first.
    item->setHistoryFilterMissedUnhandled(true);
    QCOMPARE(item->history()->count(), 0);

    // Both replies must have finished before the rows are judged; stopping at the first would miss
    // an old page added afterwards.
    QTRY_COMPARE_WITH_TIMEOUT(replies.count(), 2, scaledMs(5000));
    QVERIFY(item->history()->count() > 0);
    for (const auto& row : item->history()->items())
        QCOMPARE(row.staticCast<zuv::queueHistory>()->disposition(), "NOANSWERED");
    const QJsonArray seen = m_platform.requestsTo("GET", "/v1/queue/cdr");
    QCOMPARE(seen.size(), 2);
    // The first request went out without the filter and the second with it, which confirms that
    // the late page really was an unfiltered one.
    QVERIFY(!queryOf(seen.at(0).toObject()).contains(std::pair<QString, QString>("handled_status", "new")));
    QVERIFY(queryOf(seen.at(1).toObject()).contains(std::pair<QString, QString>("handled_status", "new")));
}

void tst_queue::demoHistoryPagesUnderFilter()
{
    auto item = QSharedPointer<zuv::queue>::create(*m_context);
    item->parseFromJSON({{"id", "801"}});
    // This starts the load of the first page, so the test waits for it before asking for more.
    item->updateFilters(false, false, true);
    QTRY_VERIFY_WITH_TIMEOUT(!item->cdrLoading(), scaledMs(5000));
    QVERIFY(item->history()->count() > 0);
    // Every page in turn, until the stand-in's total is held.
    while (item->history()->count() < item->allCdrRowsCount()) {
        const int held = item->history()->count();
        item->requestNextCdrRows();
        QTRY_VERIFY_WITH_TIMEOUT(!item->cdrLoading(), scaledMs(5000));
        // A page that adds nothing has to stop the test here, or the loop would go on without end.
        QVERIFY(item->history()->count() > held);
    }
    QSet<QString> ids;
    for (const auto& row : item->history()->items()) {
        const auto record = row.staticCast<zuv::queueHistory>();
        QCOMPARE(record->disposition(), "NOANSWERED");
        QCOMPARE(record->handledStatus(), "new");
        ids.insert(record->id());
    }
    // A set drops repeated ids, so equal sizes mean that no record was fetched twice where one
    // page meets the next.
    QCOMPARE(ids.size(), item->history()->count());
}

// Runs on a plain core application, so this test needs no display.
QTEST_GUILESS_MAIN(tst_queue)
#include "tst_queue.moc"
