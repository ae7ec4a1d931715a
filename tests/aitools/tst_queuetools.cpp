// queues_status, queue_members, queue_membership and queues_history as a
// model calls them: figures read from the contact centre's queue list, the
// user's membership changed through the queue's own requests and reported
// done only once the platform took it, and call records asked of the
// platform stand-in for queue ids from the user's own list.
#include "ai/tools/queuememberstool.h"
#include "ai/tools/queuemembershiptool.h"
#include "ai/tools/queueshistorytool.h"
#include "ai/tools/queuesstatustool.h"
#include "ai/tools/queuetranscripts.h"
#include "ai/tools/transcriptiongettool.h"
#include "backend/restapimanager.h"
#include "contactcentre/contactcentrefeature.h"
#include "contactcentre/queue.h"
#include "contactcentre/queuemember.h"
#include "tests/aitools/owndirectory.h"
#include "tests/aitools/toolcall.h"
#include "tests/fakeplatform/fakeplatformprocess.h"

#include <QJsonArray>
#include <QTest>

#include <memory>

namespace {

// The figures that differ from queue to queue; addQueue() fills in the rest with fixed values. The
// callers initialise it by position, so a change in the order of the fields changes what {"q1",
// "Support", "601", false, 3} means.
struct queueFigures
{
    QString id;
    QString name;
    QString number;
    // A hidden queue is missing from the status list, yet can still be asked for by name and still
    // counts in the history of all queues.
    bool hidden;
    // Also sets the longest wait, at ten seconds for each waiting caller.
    int waiting;
};

} // namespace

// Qt Test runs the private slots, with initTestCase() first and init() before each test and each
// data row. The queues are built once and shared by the tests, so a test that altered a queue or a
// member would change what later ones read.
class tst_queuetools : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void status();
    void members_data();
    void members();
    void membership_data();
    void membership();
    void history_data();
    void history();
    void queueTranscriptsCanBeRead();
    void queueTranscriptsKeepTheNewest();
    void withoutContactCentre();

private:
    QSharedPointer<zuv::queue> addQueue(const queueFigures& figures);

    fakePlatformProcess m_platform;
    std::unique_ptr<zuv::restAPIManager> m_rest;
    std::unique_ptr<ownDirectory> m_directory;
    std::unique_ptr<zuv::contactCentreFeature> m_contactCentre;
    // Holds plain pointers to the objects above and owns neither of them. Each test builds its
    // tool from this one context.
    zuv::assistantToolContext m_context;
};

void tst_queuetools::initTestCase()
{
    QVERIFY2(m_platform.start(), qPrintable(m_platform.errorString()));
    qputenv("ZUV_API_URL", m_platform.apiUrl().toUtf8());
    m_rest = std::make_unique<zuv::restAPIManager>();
    m_rest->setAccessToken(fakePlatformProcess::defaultToken);
    zuv::featureServices services;
    services.rest = m_rest.get();
    m_directory = std::make_unique<ownDirectory>(m_rest.get());
    m_contactCentre = std::make_unique<zuv::contactCentreFeature>(services, m_directory->feature.contactsModel());
    // Joining needs to know who the user is: the join rows expect pbx_user_id=7 in the body, the
    // same user id that the member "m1" gets below.
    m_contactCentre->setOwnUser(m_directory->me.data());
    // No directory and no queueTranscripts are given here; the test that needs the transcripts
    // makes its own copy of the context and adds them.
    m_context = {.rest = m_rest.get(), .contactCentre = m_contactCentre.get(), .closePanel = {}};

    // The names and numbers overlap on purpose of the lookup rows: "support" is also part of
    // "Support 2nd line", and "60" is part of both 601 and 602.
    const QSharedPointer<zuv::queue> support = addQueue({"q1", "Support", "601", false, 3});
    // Ada stands for the user. Her paused flag is not set, and members() expects it to read false.
    auto own = QSharedPointer<zuv::queueMember>::create(*m_contactCentre);
    own->setId("m1");
    own->setQueueId("q1");
    own->setUserId("7");
    own->setName("Ada");
    own->setCallsTaken(12);
    own->setAvgCallLength(95);
    auto colleague = QSharedPointer<zuv::queueMember>::create(*m_contactCentre);
    colleague->setId("m2");
    colleague->setQueueId("q1");
    colleague->setName("Bo");
    colleague->setCallsTaken(4);
    colleague->setAvgCallLength(30);
    colleague->setPaused(true);
    // The order of appending is the order in which members() expects the agents, Ada before Bo.
    support->members()->append(own);
    support->members()->append(colleague);
    // Being in the member list is not all: the queue is also told which member is the user. Leave,
    // pause and resume expect this member's id, m1, in their path. Sales gets no own member and is
    // reported as not logged in.
    support->setOwnMember(own);
    addQueue({"q2", "Support 2nd line", "602", true, 1});
    addQueue({"q3", "Sales", "700", false, 0});
}

// Makes a queue, fills it and puts it in the contact centre's list. The shared pointer is returned
// so that the caller can go on to add members to the same queue that the tools will find.
QSharedPointer<zuv::queue> tst_queuetools::addQueue(const queueFigures& figures)
{
    auto made = QSharedPointer<zuv::queue>::create(*m_contactCentre);
    made->setId(figures.id);
    made->setName(figures.name);
    made->setNumber(figures.number);
    made->applyIsHidden(figures.hidden);
    made->setWaiting(figures.waiting);
    // These counts are set by hand and do not follow the member list: the hidden queue says two
    // agents in total here while its list of members stays empty.
    made->setMemberAvailable(1);
    made->setMemberTotal(2);
    made->setWaitAvg(20);
    // Three waiting callers give the 30 seconds expected for Support, and none give 0 for Sales.
    made->setLongestWaitingSecs(figures.waiting * 10);
    made->setCompleted(40);
    made->setAbandoned(2);
    // The tools' answers follow the order of this list, both in the status array and in the queue
    // ids q1, q2, q3 of the history query.
    m_contactCentre->queues()->append(made);
    return made;
}

// Runs before each data row too, which the rows rely on: "pause refused" uses the same route that
// "pause" had the platform accept, and the request counts start from zero each time.
void tst_queuetools::init()
{
    QVERIFY(m_platform.reset());
    QVERIFY(m_platform.clearRequests());
}

// The queues and members were made with a reference to the contact centre, so they are let go
// while it and the objects under it still exist.
void tst_queuetools::cleanupTestCase()
{
    m_contactCentre->clear();
}

// The whole text can be compared because QJsonObject keeps its keys sorted, so the fields come in
// alphabetical order whatever order the tool inserted them in.
void tst_queuetools::status()
{
    zuv::queuesStatusTool tool(m_context);
    // The figures are already in memory, so the answer is there as soon as the call is made and
    // nothing is awaited.
    const toolCall made(tool, {});
    QCOMPARE(made.answers(), 1);
    // The hidden queue is left out; only Support has the user as agent.
    QCOMPARE(made.text(),
             R"([{"abandoned":2,"agentsAvailable":1,"agentsTotal":2,"avgWaitSec":20,"completed":40,"loggedIn":true,)"
             R"("longestWaitSec":30,"name":"Support","number":"601","waiting":3},)"
             R"({"abandoned":2,"agentsAvailable":1,"agentsTotal":2,"avgWaitSec":20,"completed":40,"loggedIn":false,)"
             R"("longestWaitSec":0,"name":"Sales","number":"700","waiting":0}])");
}

// Rows for finding one queue from what the model typed. Where several queues match, a single one
// is answered for, unlike in the history, which takes them all.
void tst_queuetools::members_data()
{
    QTest::addColumn<QJsonObject>("arguments");
    // The result, or the failure.
    QTest::addColumn<QString>("answer");

    const QString support = R"({"completed":40,"members":[)"
                            R"({"avgCallLengthSec":95,"callsTaken":12,"name":"Ada","paused":false},)"
                            R"({"avgCallLengthSec":30,"callsTaken":4,"name":"Bo","paused":true}],"queue":"Support"})";
    // The spaces are trimmed and case is ignored. "Support 2nd line" contains the word as well,
    // but the answer is for Support.
    QTest::newRow("the name, any case") << QJsonObject{{"queueName", " support "}} << support;
    // Matches 601 and 602; Support comes first in the list and is the one answered for.
    QTest::newRow("part of the number") << QJsonObject{{"queueName", "60"}} << support;
    // Hidden or not, the queue is found when asked for. Its empty array shows that a queue without
    // listed members is an answer and not a failure.
    QTest::newRow("a hidden queue by part of its name")
        << QJsonObject{{"queueName", "2nd"}} << R"({"completed":40,"members":[],"queue":"Support 2nd line"})";
    QTest::newRow("no queue of that name") << QJsonObject{{"queueName", "Billing"}} << "No queue matches 'Billing'";
    QTest::newRow("blank") << QJsonObject{{"queueName", "  "}} << "Missing required argument 'queueName'";
    // A JSON number is not turned into text, so 601 counts as missing even though a queue has that
    // number.
    QTest::newRow("a number") << QJsonObject{{"queueName", 601}} << "Missing required argument 'queueName'";
    QTest::newRow("missing") << QJsonObject{} << "Missing required argument 'queueName'";
}

void tst_queuetools::members()
{
    QFETCH(QJsonObject, arguments);
    QFETCH(QString, answer);

    zuv::queueMembersTool tool(m_context);
    const toolCall made(tool, arguments);
    QCOMPARE(made.answers(), 1);
    QCOMPARE(made.text(), answer);
}

// Rows for the four actions, then for refusals by the platform, then for calls the tool turns down
// itself. The last group expects no request at all.
void tst_queuetools::membership_data()
{
    QTest::addColumn<QJsonObject>("arguments");
    // The route the platform accepts; empty: none, so it refuses (404).
    QTest::addColumn<QString>("accepted");
    QTest::addColumn<QString>("answer");
    // What the platform saw: "METHOD path body"; empty: nothing.
    QTest::addColumn<QString>("request");

    // The answer carries the queue's own name, "Support", and not the "support" that was typed.
    QTest::newRow("join") << QJsonObject{{"queueName", "support"}, {"action", "join"}} << "POST /queue/q1/member"
                          << R"({"action":"join","queue":"Support","status":"done"})"
                          << "POST /v1/queue/q1/member pbx_user_id=7";
    // A leave has no body, so the expected request ends in the space that membership() puts
    // between path and body. The action is trimmed and its case ignored.
    QTest::newRow("leave") << QJsonObject{{"queueName", "Support"}, {"action", " Leave "}}
                           << "DELETE /queue/q1/member/m1" << R"({"action":"leave","queue":"Support","status":"done"})"
                           << "DELETE /v1/queue/q1/member/m1 ";
    // Pause and resume share one route and differ only in the body, paused=1 against paused=0.
    QTest::newRow("pause") << QJsonObject{{"queueName", "Support"}, {"action", "pause"}} << "PATCH /queue/q1/member/m1"
                           << R"({"action":"pause","queue":"Support","status":"done"})"
                           << "PATCH /v1/queue/q1/member/m1 paused=1";
    QTest::newRow("resume") << QJsonObject{{"queueName", "Support"}, {"action", "RESUME"}}
                            << "PATCH /queue/q1/member/m1" << R"({"action":"resume","queue":"Support","status":"done"})"
                            << "PATCH /v1/queue/q1/member/m1 paused=0";
    // 203 is Qt's network error for content not found, which is how an HTTP 404 arrives; it is not
    // an HTTP status. Joining needs no member id, so the request goes out although the user is not
    // in Sales.
    QTest::newRow("join refused") << QJsonObject{{"queueName", "Sales"}, {"action", "join"}} << ""
                                  << "Could not join 'Sales' (error 203)" << "POST /v1/queue/q3/member pbx_user_id=7";
    QTest::newRow("pause refused") << QJsonObject{{"queueName", "Support"}, {"action", "pause"}} << ""
                                   << "Could not pause 'Support' (error 203)"
                                   << "PATCH /v1/queue/q1/member/m1 paused=1";
    // Without an own member there is no member id to put in the path, so the tool answers before
    // any request.
    QTest::newRow("leave, not a member") << QJsonObject{{"queueName", "Sales"}, {"action", "leave"}} << ""
                                         << "You are not a member of 'Sales'" << "";
    QTest::newRow("pause, not a member") << QJsonObject{{"queueName", "700"}, {"action", "pause"}} << ""
                                         << "You are not a member of 'Sales'" << "";
    QTest::newRow("unknown action") << QJsonObject{{"queueName", "Support"}, {"action", "dance"}} << ""
                                    << "Unknown action 'dance'" << "";
    // A value that is not text reads as an empty string, hence the empty quotes in the message,
    // the same as when the action is left out.
    QTest::newRow("action of another type") << QJsonObject{{"queueName", "Support"}, {"action", true}} << ""
                                            << "Unknown action ''" << "";
    QTest::newRow("no action") << QJsonObject{{"queueName", "Support"}} << "" << "Unknown action ''" << "";
    QTest::newRow("no queue") << QJsonObject{{"action", "join"}} << "" << "Missing required argument 'queueName'"
                              << "";
    QTest::newRow("no queue of that name") << QJsonObject{{"queueName", "Billing"}, {"action", "join"}} << ""
                                           << "No queue matches 'Billing'" << "";
}

void tst_queuetools::membership()
{
    QFETCH(QJsonObject, arguments);
    QFETCH(QString, accepted);
    QFETCH(QString, answer);
    QFETCH(QString, request);

    // The first space splits the route: "POST /queue/q1/member" becomes the method POST and the
    // path /queue/q1/member. Replies are set without the /v1 that the recorded requests show. An
    // empty JSON object is enough for success.
    if (!accepted.isEmpty())
        QVERIFY(m_platform.setReply(accepted.section(' ', 0, 0), accepted.section(' ', 1), {{"json", QJsonObject{}}}));
    zuv::queueMembershipTool tool(m_context);
    toolCall made(tool, arguments);
    QVERIFY(made.awaited());
    QCOMPARE(made.answers(), 1);
    QCOMPARE(made.text(), answer);
    const QJsonArray seen = m_platform.requests();
    // The exact count also rules out a repeated request, which for a join or leave would matter as
    // much as a missing one.
    QCOMPARE(seen.size(), request.isEmpty() ? 0 : 1);
    if (!request.isEmpty()) {
        const QJsonObject one = seen.at(0).toObject();
        QCOMPARE(one["method"].toString() + ' ' + one["path"].toString() + ' ' + one["body"].toString(), request);
    }
}

// Rows for the query built from the name and the limit. A limit that is not a positive whole
// number in range of int falls back to 40, while one that is merely too large is cut to 100.
void tst_queuetools::history_data()
{
    QTest::addColumn<QJsonObject>("arguments");
    // The query the platform saw; empty: nothing reached it.
    QTest::addColumn<QString>("query");
    // Answered: the first record; refused: the failure.
    QTest::addColumn<QString>("answer");

    // %5B%5D is the encoded form of [], so the key queues[] is repeated once for each queue, in
    // list order.
    const QString all = "queues%5B%5D=q1&queues%5B%5D=q2&queues%5B%5D=q3";
    // The queue name is not in the platform's record: it is looked up from the id q3, which is why
    // the record says Sales.
    const QString first = R"({"answeredBy":"Ada","date":"2026-12-17T09:30:00","disposition":"ANSWERED",)"
                          R"("dstNumber":"601","queue":"Sales","srcNumber":"+46701234567","talkSec":61,)"
                          R"("transcriptionId":"t9","transcriptionStatus":"done","waitSec":12})";
    QTest::newRow("every queue, hidden ones too")
        << QJsonObject{} << "limit=40&limit_from=0&order=DESC&" + all << first;
    // A full match of the name wins alone: q2, "Support 2nd line", contains the word but is not
    // asked for.
    QTest::newRow("the queue of that name")
        << QJsonObject{{"queueName", "SUPPORT"}} << "limit=40&limit_from=0&order=DESC&queues%5B%5D=q1" << first;
    // No queue is called or numbered exactly "60", so both whose number contains it are asked for.
    QTest::newRow("every queue containing it")
        << QJsonObject{{"queueName", "60"}} << "limit=40&limit_from=0&order=DESC&queues%5B%5D=q1&queues%5B%5D=q2"
        << first;
    QTest::newRow("a limit") << QJsonObject{{"limit", 7}} << "limit=7&limit_from=0&order=DESC&" + all << first;
    QTest::newRow("a limit above the most")
        << QJsonObject{{"limit", 5000}} << "limit=100&limit_from=0&order=DESC&" + all << first;
    QTest::newRow("no limit") << QJsonObject{{"limit", 0}} << "limit=40&limit_from=0&order=DESC&" + all << first;
    QTest::newRow("a negative limit")
        << QJsonObject{{"limit", -3}} << "limit=40&limit_from=0&order=DESC&" + all << first;
    QTest::newRow("a fraction") << QJsonObject{{"limit", 2.5}} << "limit=40&limit_from=0&order=DESC&" + all << first;
    QTest::newRow("a limit as text")
        << QJsonObject{{"limit", "7"}} << "limit=40&limit_from=0&order=DESC&" + all << first;
    // 1e12 is a whole number but larger than an int can hold, so it gives the default 40 and not
    // the upper bound of 100.
    QTest::newRow("a limit beyond int")
        << QJsonObject{{"limit", 1e12}} << "limit=40&limit_from=0&order=DESC&" + all << first;
    // Here a name that is not text is ignored and all queues are asked for, whereas queue_members
    // reports it as missing.
    QTest::newRow("a name of another type")
        << QJsonObject{{"queueName", 42}} << "limit=40&limit_from=0&order=DESC&" + all << first;
    QTest::newRow("no queue of that name") << QJsonObject{{"queueName", "Billing"}} << ""
                                           << "No queue matches 'Billing'";
}

void tst_queuetools::history()
{
    QFETCH(QJsonObject, arguments);
    QFETCH(QString, query);
    QFETCH(QString, answer);

    // The first record has the fields that the tool renames, such as wait_time to waitSec and did
    // to dstNumber. The second leaves most out, to show that a thin record is still listed.
    const QJsonArray cdr{QJsonObject{{"calldate", "2026-12-17T09:30:00"},
                                     {"callerid", "+46701234567"},
                                     {"did", "601"},
                                     {"ast_queue_id", "q3"},
                                     {"disposition", "ANSWERED"},
                                     {"answered_by", "Ada"},
                                     {"wait_time", 12},
                                     {"talk_time", 61},
                                     {"transcript_id", "t9"},
                                     {"transcript_status", "done"}},
                         QJsonObject{{"ast_queue_id", "q404"}, {"calldate", "not a date"}}};
    QVERIFY(m_platform.setReply("GET", "/queue/cdr", {{"json", QJsonObject{{"cdr", cdr}}}}));
    zuv::queuesHistoryTool tool(m_context);
    toolCall made(tool, arguments);
    QVERIFY(made.awaited());
    QCOMPARE(made.answers(), 1);
    const QJsonArray seen = m_platform.requests();
    QCOMPARE(seen.size(), query.isEmpty() ? 0 : 1);
    // A name that matches no queue ends here, since there is neither a query nor a record to
    // compare.
    if (query.isEmpty()) {
        QCOMPARE(made.text(), answer);
        return;
    }
    QCOMPARE(seen.at(0)["path"].toString(), "/v1/queue/cdr");
    QCOMPARE(seen.at(0)["query"].toString(), query);
    const QJsonArray records = made.json().array();
    QCOMPARE(records.size(), 2);
    QCOMPARE(QJsonDocument(records.at(0).toObject()).toJson(QJsonDocument::Compact), answer.toUtf8());
    // A record of a queue the user does not have, with a date that cannot be read.
    QCOMPARE(records.at(1)["queue"].toString(), QString());
    // QString() equals an empty string, so this holds whether the key is empty or absent.
    QCOMPARE(records.at(1)["date"].toString(), QString());

    // The same tool is called again, now with a failing platform. The 401 in the message is Qt's
    // network error for an internal server error, HTTP 500, and does not mean a rejected token.
    QVERIFY(m_platform.setFailure("GET", "/queue/cdr", 500));
    toolCall refused(tool, arguments);
    QVERIFY(refused.awaited());
    QCOMPARE(refused.answers(), 1);
    QCOMPARE(refused.text(), "Failed to fetch queue history (error 401)");
}

// transcription_get reads the transcripts of the calls queues_history
// handed out for the user's queues, and still refuses an id it made up or
// one of a queue the user does not have.
void tst_queuetools::queueTranscriptsCanBeRead()
{
    const auto record = [](const QString& queueId, const QString& transcriptId) {
        return QJsonObject{{"calldate", "2026-12-17T09:30:00"}, {"ast_queue_id", queueId}, {"transcript_id", transcriptId}};
    };
    // The platform returns both records, but the user has only q3 in the list, so t-foreign must
    // not become readable just by being in the reply.
    const QJsonArray cdr{record("q3", "t9"), record("q404", "t-foreign")};
    QVERIFY(m_platform.setReply("GET", "/queue/cdr", {{"json", QJsonObject{{"cdr", cdr}}}}));
    // A copy, so that the shared m_context stays without transcripts. Both tools below get the
    // same queueTranscripts object, through which the history tells the transcript tool which ids
    // it handed out.
    zuv::assistantToolContext shared = m_context;
    shared.queueTranscripts = std::make_shared<zuv::queueTranscripts>();
    zuv::queuesHistoryTool history(shared);
    zuv::transcriptionGetTool transcript(shared);
    // Before queues_history handed it out, the id is unknown.
    toolCall early(transcript, {{"transcriptionId", "t9"}});
    QVERIFY(early.awaited());
    QVERIFY2(!early.succeeded(), qPrintable(early.text()));
    toolCall listed(history, {});
    QVERIFY(listed.awaited());
    QVERIFY2(listed.succeeded(), qPrintable(listed.text()));

    // Dropping the requests made so far lets the count below cover this read alone.
    QVERIFY(m_platform.clearRequests());
    toolCall read(transcript, {{"transcriptionId", "t9"}, {"summaryOnly", true}});
    QVERIFY(read.awaited());
    QVERIFY2(read.succeeded(), qPrintable(read.text()));
    QCOMPARE(read.json()["transcriptionId"].toString(), "t9");
    QCOMPARE(m_platform.requestsTo("GET", "/v1/transcript/t9").size(), 1);

    // One id was in the platform's reply but for a queue outside the list, the other was in no
    // reply. Both are refused before a transcript is requested.
    for (const QString& refused : {QStringLiteral("t-foreign"), QStringLiteral("t-made-up")}) {
        toolCall made(transcript, {{"transcriptionId", refused}});
        QVERIFY(made.awaited());
        QCOMPARE(made.answers(), 1);
        QVERIFY2(made.text().startsWith("Unknown transcription id '" + refused + "'"), qPrintable(made.text()));
        QCOMPARE(m_platform.requestsTo("GET", "/v1/transcript/" + refused).size(), 0);
    }
}

// However long the conversation, the ids kept are bounded: the oldest go,
// and an id handed out again counts as new and takes its latest queue.
void tst_queuetools::queueTranscriptsKeepTheNewest()
{
    zuv::queueTranscripts kept;
    // With mostKept as N, t0 and the loop's t1 to t(N-1) fill the store exactly, so nothing has
    // been dropped yet.
    kept.remember("t0", "q1");
    for (qsizetype i = 1; i < zuv::queueTranscripts::mostKept; ++i)
        kept.remember(QStringLiteral("t%1").arg(i), "q1");
    // Handing out t0 again moves it from oldest to newest without adding an entry, which leaves t1
    // as the oldest.
    kept.remember("t0", "q3");
    // This is one entry too many, so t1 goes.
    kept.remember("t-new", "q1");
    // An id without a queue is not kept. Had it taken a place, t2 would have been pushed out as
    // well, and the check on t2 below would fail.
    kept.remember("t-empty", "");
    QCOMPARE(kept.queueOf("t0"), "q3");
    QCOMPARE(kept.queueOf("t1"), QString());
    QCOMPARE(kept.queueOf("t2"), "q1");
    QCOMPARE(kept.queueOf("t-new"), "q1");
    QCOMPARE(kept.queueOf("t-empty"), QString());
}

// With no contact centre in the context the lists are empty arrays, and a named queue is simply
// not found. The answers come without waiting, and no request is made for a queue that cannot be
// known.
void tst_queuetools::withoutContactCentre()
{
    const zuv::assistantToolContext bare{.rest = m_rest.get(), .closePanel = {}};
    zuv::queuesStatusTool status(bare);
    QCOMPARE(toolCall(status, {}).text(), "[]");
    zuv::queuesHistoryTool history(bare);
    QCOMPARE(toolCall(history, {}).text(), "[]");
    zuv::queueMembershipTool membership(bare);
    QCOMPARE(toolCall(membership, {{"queueName", "Support"}, {"action", "join"}}).text(), "No queue matches 'Support'");
    QCOMPARE(m_platform.requests().size(), 0);
}

// Runs on a QCoreApplication, with no display needed. The moc file is included because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_queuetools)
#include "tst_queuetools.moc"
