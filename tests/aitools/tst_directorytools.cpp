// contacts_search, calls_history, voicemails_list, transcriptions_list and
// transcription_get as a model calls them: the directory, voicemail and
// transcript lists as the features hold them, the user's own history and
// transcripts from the platform stand-in, what each request carried, that
// a transcript id not of the user's is never asked for, and how refusals
// come back.
#include "ai/tools/callshistorytool.h"
#include "ai/tools/contactssearchtool.h"
#include "ai/tools/transcriptiongettool.h"
#include "ai/tools/transcriptionslisttool.h"
#include "ai/tools/voicemailslisttool.h"
#include "backend/restapimanager.h"
#include "calls/callhistory.h"
#include "calls/transcription.h"
#include "contacts/contact.h"
#include "contacts/directoryfeature.h"
#include "messaging/voicemail.h"
#include "tests/aitools/toolcall.h"
#include "tests/fakeplatform/fakeplatformprocess.h"
#include "tests/messaging/testmessagingcontext.h"

#include <QJsonArray>
#include <QTest>
#include <QUrlQuery>

#include <memory>

namespace {

// The path as the platform records it, with the /v1 prefix. setReply and setFailure take the same
// path without that prefix.
const QString historyPath = QStringLiteral("/v1/user/call/history");

// A directory record in the platform's form. Each number becomes its own field entry with an id
// made from both parts, for example "2+46702", so two numbers of one person do not share an id.
QJsonObject person(const QString& id, const QString& name, const QString& surname, const QString& extension,
                   const QJsonArray& numbers)
{
    QJsonArray fields;
    for (const QJsonValue& number : numbers)
        fields.append(QJsonObject{{"id", id + number.toString()}, {"field", number}, {"type", "mobile"}});
    return {{"id", id},           {"name", name},     {"surname", surname},
            {"extension", extension}, {"fields", fields}, {"department_name", "Sales"}};
}

// The entry contacts_search should return for such a person. It has room for one number: the first
// of the person's numbers, or an empty text if there are none.
QJsonObject found(const QString& name, const QString& surname, const QString& extension, const QString& number)
{
    return {{"name", name}, {"surname", surname}, {"extension", extension}, {"number", number}, {"department", "Sales"}};
}

} // namespace

// The directory is filled once and only read afterwards. The voicemail, transcript and call lists
// in m_messaging are filled by the tests that need them and emptied again, since they outlive a
// test. Tools are made anew in each test over m_context, which holds plain pointers to the members
// declared before it.
class tst_directorytools : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void contactsSearch_data();
    void contactsSearch();
    void contactsSearchStopsAt25();
    void callsHistory_data();
    void callsHistory();
    void callsHistoryRefused_data();
    void callsHistoryRefused();
    void voicemailsList();
    void transcriptionsList();
    void transcriptionGet_data();
    void transcriptionGet();
    void transcriptionGetCutsLongTranscripts();

private:
    fakePlatformProcess m_platform;
    std::unique_ptr<zuv::restAPIManager> m_rest;
    testMessagingContext m_messaging;
    std::unique_ptr<zuv::directoryFeature> m_directory;
    zuv::assistantToolContext m_context;
};

void tst_directorytools::initTestCase()
{
    QVERIFY2(m_platform.start(), qPrintable(m_platform.errorString()));
    qputenv("ZUV_API_URL", m_platform.apiUrl().toUtf8());
    m_rest = std::make_unique<zuv::restAPIManager>();
    m_rest->setAccessToken(fakePlatformProcess::defaultToken);
    // The directory feature runs without services or neighbours, since the searches use nothing
    // but the contacts appended below.
    m_directory = std::make_unique<zuv::directoryFeature>(zuv::featureServices{}, zuv::directoryFeature::neighbours{});
    // "Ada" is also the start of "Adam", so one fragment can match two people. Bob has two
    // numbers, which separates the number that matched from the number that is shown.
    const QList<QJsonObject> people{person("1", "Ada", "Lund", "101", {}),
                                    person("2", "Bob", "Berg", "102", {"+46701112233", "+46702"}),
                                    person("3", "Adam", "Ek", "103", {"+4940123"})};
    for (const QJsonObject& record : people) {
        auto entry = QSharedPointer<zuv::contact>::create(m_directory->itemContext());
        entry->setId(record["id"].toString() + "_user");
        entry->parseFromJSON(record);
        m_directory->contactsModel()->directory().append(entry);
    }
    // Filled last, when the manager and the directory exist; taken earlier, their pointers would
    // be null.
    m_context = {.rest = m_rest.get(), .messaging = &m_messaging, .directory = m_directory.get(), .closePanel = {}};
}

// Clears failures and recorded requests before each test and data row, so that request counts
// start at zero. Platform replies are not reset, so tests that depend on one set it themselves.
void tst_directorytools::init()
{
    QVERIFY(m_platform.clearFailures());
    QVERIFY(m_platform.clearRequests());
}

void tst_directorytools::contactsSearch_data()
{
    // A JSON value instead of a string, so that a row can pass a number or, as null, no argument
    // at all.
    QTest::addColumn<QJsonValue>("query");
    QTest::addColumn<QString>("answer");

    const QJsonObject ada = found("Ada", "Lund", "101", "");
    const QJsonObject bob = found("Bob", "Berg", "102", "+46701112233");
    const QJsonObject adam = found("Adam", "Ek", "103", "+4940123");
    // Serialises the expected entries as compact text, which can be compared directly with the
    // tool's answer. Keys come out sorted on both sides, so their order in found() does not
    // matter.
    auto array = [](const QJsonArray& entries) {
        return QString::fromUtf8(QJsonDocument(entries).toJson(QJsonDocument::Compact));
    };
    // The query is trimmed and case is ignored. "ada" is found inside both "Ada" and "Adam", and
    // the matches come in directory order.
    QTest::newRow("name fragment, any case") << QJsonValue(" ada ") << array({ada, adam});
    // Both words must match, though not in the same field: Adam Ek has "ada" in the name and "ek"
    // in the surname, while Ada Lund has no "ek".
    QTest::newRow("two words") << QJsonValue("ada ek") << array({adam});
    QTest::newRow("extension") << QJsonValue("102") << array({bob});
    // The match is on Bob's second number, yet the entry still shows his first.
    QTest::newRow("second number") << QJsonValue("+46702") << array({bob});
    // No match is a successful empty list, not a failure; the rows below are failures.
    QTest::newRow("nothing") << QJsonValue("zed") << QStringLiteral("[]");
    QTest::newRow("missing") << QJsonValue() << QStringLiteral("Missing required argument 'query'");
    QTest::newRow("blank") << QJsonValue("  ") << QStringLiteral("Missing required argument 'query'");
    QTest::newRow("number type") << QJsonValue(102) << QStringLiteral("Missing required argument 'query'");
}

void tst_directorytools::contactsSearch()
{
    QFETCH(QJsonValue, query);
    QFETCH(QString, answer);
    zuv::contactsSearchTool tool(m_context);
    QJsonObject arguments;
    // A null query stands for an absent one: the key is left out instead of being sent as null.
    if (!query.isNull())
        arguments.insert("query", query);
    toolCall call(tool, arguments);
    // No waiting before this check: the search reads the directory in memory and must have
    // answered by the time the call returns.
    QCOMPARE(call.answers(), 1);
    QCOMPARE(call.text(), answer);
}

void tst_directorytools::contactsSearchStopsAt25()
{
    // A directory of its own, so that the 30 entries do not turn up in the searches over the
    // shared one.
    zuv::directoryFeature many({}, {});
    for (int n = 0; n < 30; ++n) {
        auto entry = QSharedPointer<zuv::contact>::create(many.itemContext());
        entry->setId(QString::number(n) + "_user");
        // The surname is the entry's position, which shows later which entries were kept.
        entry->parseFromJSON(person(QString::number(n), "Kim", QString::number(n), QString::number(200 + n), {}));
        many.contactsModel()->directory().append(entry);
    }
    zuv::contactsSearchTool tool({.directory = &many, .closePanel = {}});
    toolCall call(tool, {{"query", "kim"}});
    const QJsonArray entries = call.json().array();
    QCOMPARE(entries.size(), 25);
    // Surnames "0" to "24" are the first 25 entries. The cut keeps the directory's order and drops
    // the last five.
    QCOMPARE(entries.last()["surname"].toString(), QStringLiteral("24"));
}

void tst_directorytools::callsHistory_data()
{
    QTest::addColumn<QJsonObject>("arguments");
    // limit and show as sent.
    QTest::addColumn<QStringList>("query");

    // The limit and filter sent when the caller gives neither.
    QTest::newRow("defaults") << QJsonObject{} << QStringList{"40", "all"};
    QTest::newRow("filter trimmed, case folded") << QJsonObject{{"limit", 5}, {"show", " Missed "}}
                                                 << QStringList{"5", "missed"};
    // A limit that is too large is lowered to 100 instead of being refused.
    QTest::newRow("above the most") << QJsonObject{{"limit", 1000}, {"show", "outgoing"}}
                                    << QStringList{"100", "outgoing"};
    // Zero is not raised to one; a limit below the range falls back to the default of 40.
    QTest::newRow("below one") << QJsonObject{{"limit", 0}} << QStringList{"40", "all"};
    QTest::newRow("fraction") << QJsonObject{{"limit", 2.5}} << QStringList{"40", "all"};
    // A whole number written as 3.0 is accepted and sent as 3, while 2.5 above falls back to the
    // default.
    QTest::newRow("whole as fraction") << QJsonObject{{"limit", 3.0}} << QStringList{"3", "all"};
    // Digits in a text are not parsed, so "7" gives the default and not 7.
    QTest::newRow("text limit") << QJsonObject{{"limit", "7"}} << QStringList{"40", "all"};
}

// The platform sends the same two calls whatever the filter, so the rows differ in the query alone
// and the conversion is checked again each time.
void tst_directorytools::callsHistory()
{
    QFETCH(QJsonObject, arguments);
    QFETCH(QStringList, query);
    // One outgoing and one incoming call. The remote number is dst for the first and src for the
    // second; extension 101 is the user's side in both.
    const QJsonArray records{
        QJsonObject{{"id", "9"}, {"calldate", "2026-03-30T09:15:00Z"}, {"direction", "OUT"},
                    {"disposition", "ANSWERED"}, {"src", "101"}, {"dst", "+4940123"}, {"billsec", 75},
                    {"transcript_id", "t-1"}, {"transcript_status", "done"}},
        QJsonObject{{"id", "8"}, {"calldate", "2026-03-29T18:00:00"}, {"direction", "IN"},
                    {"disposition", "NO ANSWER"}, {"src", "+46702"}, {"dst", "101"}, {"billsec", 0}}};
    QVERIFY(m_platform.setReply("GET", "/user/call/history", {{"json", QJsonObject{{"calls", records}}}}));
    zuv::callsHistoryTool tool(m_context);
    toolCall call(tool, arguments);
    QVERIFY(call.awaited());
    QVERIFY2(call.succeeded(), qPrintable(call.text()));
    const QJsonArray sent = m_platform.requestsTo("GET", historyPath);
    QCOMPARE(sent.size(), 1);
    // The whole query is compared, so an extra or reordered parameter fails too.
    QCOMPARE(sent[0]["query"].toString(),
             QStringLiteral("limit=%1&order=DESC&limit_from=0&show=%2").arg(query[0], query[1]));
    const QJsonArray rows = call.json().array();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0]["date"].toString(), QStringLiteral("2026-03-30T09:15:00Z"));
    QCOMPARE(rows[0]["direction"].toString(), QStringLiteral("OUT"));
    QCOMPARE(rows[0]["remoteNumber"].toString(), QStringLiteral("+4940123"));
    QCOMPARE(rows[0]["durationSec"].toInt(), 75);
    QCOMPARE(rows[0]["transcriptionId"].toString(), QStringLiteral("t-1"));
    QCOMPARE(rows[0]["transcriptionStatus"].toString(), QStringLiteral("done"));
    // This date has no time zone and must come back without one: the platform's text is passed on
    // unchanged.
    QCOMPARE(rows[1]["date"].toString(), QStringLiteral("2026-03-29T18:00:00"));
    QCOMPARE(rows[1]["remoteNumber"].toString(), QStringLiteral("+46702"));
    QCOMPARE(rows[1]["disposition"].toString(), QStringLiteral("NO ANSWER"));
    // The second call has no transcript. The check holds for an empty id as well as for an absent
    // key, since both read as an empty string.
    QCOMPARE(rows[1]["transcriptionId"].toString(), QString());
    // The section's wording is left open; it just has to be there.
    QVERIFY(!rows[1]["section"].toString().isEmpty());
}

void tst_directorytools::callsHistoryRefused_data()
{
    QTest::addColumn<QJsonObject>("arguments");
    // The status the platform answers with. Zero means the arguments are refused first and no
    // request is made.
    QTest::addColumn<int>("platformStatus");
    QTest::addColumn<QString>("failure");

    QTest::newRow("unknown filter") << QJsonObject{{"show", "unanswered"}} << 0
                                    << "Argument 'show' must be one of: all, missed, incoming, outgoing, internal";
    // The filter ends up in a query string, so a value that smuggles in a second limit must be
    // refused as a whole, not cut down to "all".
    QTest::newRow("filter with a query") << QJsonObject{{"show", "all&limit=5000"}} << 0
                                         << "Argument 'show' must be one of: all, missed, incoming, outgoing, internal";
    // 201 is QNetworkReply::ContentAccessDenied, the code of a 403.
    QTest::newRow("platform refuses") << QJsonObject{} << 403 << "Failed to fetch call history (error 201)";
}

void tst_directorytools::callsHistoryRefused()
{
    QFETCH(QJsonObject, arguments);
    QFETCH(int, platformStatus);
    QFETCH(QString, failure);
    if (platformStatus)
        QVERIFY(m_platform.setFailure("GET", "/user/call/history", platformStatus));
    zuv::callsHistoryTool tool(m_context);
    toolCall call(tool, arguments);
    QVERIFY(call.awaited());
    QCOMPARE(call.text(), failure);
    QCOMPARE(call.answers(), 1);
    // One request if the platform did the refusing, none if the tool did.
    QCOMPARE(m_platform.requestsTo("GET", historyPath).size(), platformStatus ? 1 : 0);
}

void tst_directorytools::voicemailsList()
{
    zuv::voicemailsListTool tool(m_context);
    QCOMPARE(toolCall(tool, {}).text(), QStringLiteral("[]"));
    // The first transcript is one character longer than the tool passes on. The folders differ as
    // well, because that is what decides whether a message is unread.
    const QList<QJsonObject> records{
        {{"id", "v1"}, {"callerid", "\"Bob Berg\" <+46702>"}, {"duration", 12}, {"folder", "inbox"},
         {"transcript_text", QString(801, 'a')}},
        {{"id", "v2"}, {"callerid", "<+4940123>"}, {"duration", 3}, {"folder", "Old"}, {"transcript_text", "Call me"}}};
    for (const QJsonObject& record : records) {
        auto message = QSharedPointer<zuv::voicemail>::create(m_messaging);
        message->parseFromJSON(record);
        m_messaging.voicemailList.append(message);
    }
    // The argument is unknown to the tool and must not disturb the call.
    toolCall call(tool, {{"ignored", 1}});
    const QJsonArray messages = call.json().array();
    QCOMPARE(messages.size(), 2);
    // The caller id "Bob Berg" <+46702> is split into a name without quotes and a number without
    // angle brackets.
    QCOMPARE(messages[0]["name"].toString(), QStringLiteral("Bob Berg"));
    QCOMPARE(messages[0]["number"].toString(), QStringLiteral("+46702"));
    QCOMPARE(messages[0]["unread"].toBool(), true);
    QCOMPARE(messages[0]["durationSec"].toInt(), 12);
    // 801 characters are cut to 800 and an ellipsis is added, so the reader can tell that text is
    // missing. The short transcript below stays as it is.
    QCOMPARE(messages[0]["transcript"].toString(), QString(800, 'a') + QChar(0x2026));
    QCOMPARE(messages[1]["unread"].toBool(), false);
    QCOMPARE(messages[1]["transcript"].toString(), QStringLiteral("Call me"));
    QCOMPARE(messages[1]["number"].toString(), QStringLiteral("+4940123"));
    // The list belongs to the shared context, so it is emptied for the tests that follow.
    m_messaging.voicemailList.clear();
}

void tst_directorytools::transcriptionsList()
{
    zuv::transcriptionsListTool tool(m_context);
    QCOMPARE(toolCall(tool, {}).text(), QStringLiteral("[]"));
    // The platform sends summaries as a list of named texts, not as fixed fields, and this builds
    // one such entry.
    auto summary = [](const QString& name, const QString& text) {
        return QJsonObject{{"name", name}, {"summary", text}};
    };
    // The first transcript has both summaries and a queue id, the second just a long summary and
    // no queue. The short summary is preferred, the long one is the fallback, and fromQueue
    // follows from the presence of a queue id.
    const QList<QJsonObject> records{
        {{"transcript_id", "t-1"}, {"ast_queue_id", "5"},
         {"summary", QJsonArray{summary("summary_short", "Short"), summary("summary_long", "Long")}}},
        {{"transcript_id", "t-2"}, {"summary", QJsonArray{summary("summary_long", "Only long")}}}};
    for (const QJsonObject& record : records) {
        auto transcript = QSharedPointer<zuv::transcription>::create();
        transcript->parseFromJSON(record);
        m_messaging.transcriptionList.append(transcript);
    }
    toolCall call(tool, {});
    // Whole objects are compared, so a field added to the tool's answer has to be added here too.
    QCOMPARE(call.json().array(),
             (QJsonArray{QJsonObject{{"transcriptionId", "t-1"}, {"fromQueue", true}, {"summary", "Short"}},
                         QJsonObject{{"transcriptionId", "t-2"}, {"fromQueue", false}, {"summary", "Only long"}}}));
    // Ids left in this list would count as the user's own in transcriptionGet, which decides by it
    // whether to ask the platform.
    m_messaging.transcriptionList.clear();
}

void tst_directorytools::transcriptionGet_data()
{
    QTest::addColumn<QJsonObject>("arguments");
    QTest::addColumn<int>("transcriptStatus");
    // The requests made, in order, as "path": the history look-up, the transcript.
    QTest::addColumn<QStringList>("requests");
    // The result's keys and the messages' count, or the failure.
    QTest::addColumn<QString>("answer");

    const QString history = "/v1/user/call/history";
    // The result's sorted keys, then the number of messages. Without summaryOnly the answer
    // carries messages and truncated as well.
    const QString full = "fromQueue,longSummary,messages,shortSummary,transcriptionId,truncated 3";
    // The id is in the list of opened transcripts, so no history look-up comes before the
    // transcript request.
    QTest::newRow("opened transcript") << QJsonObject{{"transcriptionId", "tr-open"}} << 0
                                       << QStringList{"/v1/transcript/tr-open"} << full;
    // The id is known from a loaded call history row, which also makes the look-up unnecessary.
    QTest::newRow("loaded history row") << QJsonObject{{"transcriptionId", "tr-row"}, {"summaryOnly", false}} << 0
                                        << QStringList{"/v1/transcript/tr-row"} << full;
    // Neither list knows the id, so the recent calls are fetched first and the transcript follows
    // once the id is found there. With summaryOnly the messages key is left out, and the absent
    // array counts as 0.
    QTest::newRow("recent call on the platform, summaries")
        << QJsonObject{{"transcriptionId", "tr-recent"}, {"summaryOnly", true}} << 0
        << QStringList{history, "/v1/transcript/tr-recent"}
        << "fromQueue,longSummary,shortSummary,transcriptionId 0";
    // The look-up does not find the id, so the request list ends there: the transcript itself is
    // not asked for.
    QTest::newRow("not the user's") << QJsonObject{{"transcriptionId", "tr-other"}} << 0 << QStringList{history}
                                    << "Unknown transcription id 'tr-other' — take it from the `transcriptionId` of "
                                       "calls_history or queues_history";
    // An id shaped like a path is treated as any unknown id. It is searched for in the history and
    // does not become part of a request path.
    QTest::newRow("path in id") << QJsonObject{{"transcriptionId", "../user/1001"}} << 0 << QStringList{history}
                                << "Unknown transcription id '../user/1001' — take it from the `transcriptionId` of "
                                   "calls_history or queues_history";
    QTest::newRow("missing") << QJsonObject{} << 0 << QStringList{}
                             << "Missing required argument 'transcriptionId'";
    QTest::newRow("number") << QJsonObject{{"transcriptionId", 5}} << 0 << QStringList{}
                            << "Missing required argument 'transcriptionId'";
    // 203 is QNetworkReply::ContentNotFoundError, the code of a 404.
    QTest::newRow("platform refuses") << QJsonObject{{"transcriptionId", "tr-open"}} << 404
                                      << QStringList{"/v1/transcript/tr-open"}
                                      << "Failed to fetch transcript (error 203)";
}

// Sets up the three places an id can be known from: an opened transcript, a loaded history row and
// a recent call on the platform. The recorded requests then show which of them settled the matter
// and that the transcript was fetched last.
void tst_directorytools::transcriptionGet()
{
    QFETCH(QJsonObject, arguments);
    QFETCH(int, transcriptStatus);
    QFETCH(QStringList, requests);
    QFETCH(QString, answer);
    auto opened = QSharedPointer<zuv::transcription>::create();
    opened->parseFromJSON({{"transcript_id", "tr-open"}});
    m_messaging.transcriptionList.append(opened);
    auto row = QSharedPointer<zuv::callHistory>::create();
    row->parseFromJSON({{"id", "7"}, {"transcript_id", "tr-row"}});
    m_messaging.callHistoryList.append(row);
    // The second call has no transcript_id, so the look-up also has to cope with records that
    // cannot match.
    const QJsonArray recent{QJsonObject{{"id", "9"}, {"transcript_id", "tr-recent"}}, QJsonObject{{"id", "8"}}};
    QVERIFY(m_platform.setReply("GET", "/user/call/history", {{"json", QJsonObject{{"calls", recent}}}}));
    if (transcriptStatus)
        QVERIFY(m_platform.setFailure("GET", "/transcript/tr-open", transcriptStatus));

    zuv::transcriptionGetTool tool(m_context);
    toolCall call(tool, arguments);
    // If no request is expected, the call must have answered already; waiting would hide a late
    // answer. Otherwise the replies have to be awaited.
    QVERIFY(requests.isEmpty() ? call.answered() : call.awaited());
    QStringList got;
    for (const QJsonValue& request : m_platform.requests())
        got << request["path"].toString();
    // Emptied before the comparisons, because a failed QCOMPARE returns at once and would leave
    // these entries to the next row.
    m_messaging.transcriptionList.clear();
    m_messaging.callHistoryList.clear();
    QCOMPARE(got, requests);
    QCOMPARE(call.answers(), 1);
    if (call.succeeded()) {
        const QJsonObject result = call.json().object();
        // The keys are joined in sorted order, so a missing or an extra key changes the text. An
        // absent messages array has size 0.
        QCOMPARE(result.keys().join(",") + " " + QString::number(result["messages"].toArray().size()), answer);
        QCOMPARE(result["transcriptionId"], arguments["transcriptionId"]);
        // None of the three entries names a queue, and the fetched transcript must not claim one
        // either.
        QCOMPARE(result["fromQueue"].toBool(), false);
        QVERIFY(!result["shortSummary"].toString().isEmpty());
        QVERIFY(!result["longSummary"].toString().isEmpty());
        // Skipped for summaryOnly, where there are no messages. The text comes from the platform's
        // own reply, since this test sets none for the transcript.
        if (result.contains("messages"))
            QCOMPARE(result["messages"][1].toObject(),
                     (QJsonObject{{"speaker", "Agent"}, {"text", "Of course, may I have the order number?"}}));
    } else {
        QCOMPARE(call.text(), answer);
    }
}

void tst_directorytools::transcriptionGetCutsLongTranscripts()
{
    QJsonArray segments;
    // One segment more than the tool returns. Each text is its index, so the end at which the cut
    // was made can be read off.
    for (int n = 0; n < 151; ++n)
        segments.append(QJsonObject{{"segment_id", QString::number(n)}, {"speaker_id", "A"},
                                    {"segment_text", QString::number(n)}});
    // The queue id is set in this reply alone and not in the opened entry below, so a true
    // fromQueue must come from the fetched transcript.
    QVERIFY(m_platform.setReply("GET", "/transcript/tr-long",
                                {{"json", QJsonObject{{"transcript_id", "tr-long"}, {"ast_queue_id", 17}, {"text", segments}}}}));
    // Makes the id one of the user's, so the tool goes straight to the transcript without a
    // history look-up.
    auto opened = QSharedPointer<zuv::transcription>::create();
    opened->parseFromJSON({{"transcript_id", "tr-long"}});
    m_messaging.transcriptionList.append(opened);
    zuv::transcriptionGetTool tool(m_context);
    toolCall call(tool, {{"transcriptionId", "tr-long"}});
    QVERIFY(call.awaited());
    m_messaging.transcriptionList.clear();
    const QJsonObject result = call.json().object();
    QCOMPARE(result["messages"].toArray().size(), 150);
    // Index 149 holds "149": the first 150 segments are kept in order and the last, "150", is
    // dropped. The truncated flag tells the caller about it.
    QCOMPARE(result["messages"][149]["text"].toString(), QStringLiteral("149"));
    QCOMPARE(result["truncated"].toBool(), true);
    QCOMPARE(result["fromQueue"].toBool(), true);
}

// Supplies the event loop that awaited() needs for replies, without a GUI.
QTEST_GUILESS_MAIN(tst_directorytools)
#include "tst_directorytools.moc"
