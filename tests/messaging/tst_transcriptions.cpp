// The transcriptions manager against the platform stand-in, whose summary
// pushes arrive over the real event channel: fetching and refreshing in
// place, an empty id, failed fetches, overlapping fetches, summaries by id
// and by transcript id, removal and its refusal; and the sides of the
// speech bubbles.
#include "tests/support/timescale.h"

#include "backend/websocket.h"
#include "calls/callhistory.h"
#include "calls/transcription.h"
#include "calls/transcriptionmessage.h"
#include "messaging/transcriptions.h"
#include "tests/calls/platformsession.h"
#include "tests/messaging/testmessagingcontext.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

using transcriptPtr = QSharedPointer<zuv::transcription>;

#define WAIT_FOR(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, scaledMs(platformSession::waitMs))

QJsonObject segment(const QString& id, const QString& speaker, const QString& text)
{
    return {{"segment_id", id}, {"speaker_id", speaker}, {"segment_text", text}};
}

QJsonObject summary(const QString& id, const QString& name, const QString& state, const QString& text)
{
    return {{"id", id}, {"name", name}, {"state", state}, {"summary", text}};
}

// A stored transcript as "/transcript/<id>" answers it.
QJsonObject record(const QString& id, const QJsonArray& segments, const QString& shortText = {},
                   const QJsonValue& queueId = QJsonValue())
{
    return {{"transcript_id", id},
            {"call_guid", "guid-" + id},
            {"status", "done"},
            {"ast_queue_id", queueId},
            {"text", segments},
            {"summary", QJsonArray{summary(id, "summary_short", "done", shortText),
                                   summary(id, "summary_long", "", "")}}};
}

struct transcriptionsRig
{
    explicit transcriptionsRig(platformSession& session)
    {
        context.setRest(session.rest.get());
        manager = std::make_unique<zuv::transcriptions>(context, session.events.get());
    }

    zuv::transcription* selected() const
    {
        return qobject_cast<zuv::transcription*>(context.selectedTranscription());
    }
    transcriptPtr listed(const QString& id) const
    {
        return context.transcriptionList.getById(id).objectCast<zuv::transcription>();
    }

    testMessagingContext context;
    std::unique_ptr<zuv::transcriptions> manager;
};

} // namespace

class tst_transcriptions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void fetchSelectsAndRefreshesInPlace();
    void emptyIdSendsNothing();
    void failedFetch_data();
    void failedFetch();
    void lastAskedWins_data();
    void lastAskedWins();
    void summaryEvents_data();
    void summaryEvents();
    void removal_data();
    void removal();
    void demoTranscriptRoundTrip();
    void bubbleSides_data();
    void bubbleSides();

private:
    bool serve(const QString& id, const QJsonObject& transcript);
    // Fetches the transcript and waits until it is selected.
    zuv::transcription* fetched(const QString& id);
    int requestsTo(const QString& method, const QString& path);

    platformSession m_session;
    std::unique_ptr<transcriptionsRig> m_rig;
};

void tst_transcriptions::initTestCase()
{
    QVERIFY(m_session.start());
}

void tst_transcriptions::init()
{
    QVERIFY(m_session.platform.clearFailures());
    QVERIFY(m_session.platform.clearRequests());
    m_rig = std::make_unique<transcriptionsRig>(m_session);
}

void tst_transcriptions::cleanup()
{
    m_rig.reset();
}

bool tst_transcriptions::serve(const QString& id, const QJsonObject& transcript)
{
    return m_session.platform.setReply("GET", "/transcript/" + id, {{"json", transcript}});
}

zuv::transcription* tst_transcriptions::fetched(const QString& id)
{
    m_rig->manager->requestTranscription(id);
    if (!QTest::qWaitFor([&] { return m_rig->selected() && m_rig->selected()->id() == id; },
                         scaledMs(platformSession::waitMs)))
        return nullptr;
    return m_rig->selected();
}

int tst_transcriptions::requestsTo(const QString& method, const QString& path)
{
    return int(m_session.platform.requestsTo(method, "/v1" + path).size());
}

// The fetch clears the selection at once and selects the transcript when it
// arrives; a second fetch refreshes the same item, keeping what the views
// attached to it.
void tst_transcriptions::fetchSelectsAndRefreshesInPlace()
{
    QVERIFY(serve("tr-a", record("tr-a", {segment("s1", "Agent", "Hello"), segment("s2", "unknown", "Hm")},
                                 "Short one")));
    zuv::transcription* first = fetched("tr-a");
    QVERIFY(first);
    QCOMPARE(first->messages()->count(), 2);
    QCOMPARE(first->shortSummary().summary(), "Short one");
    QVERIFY(!first->hasQueueId());
    first->setRemoteName("Alice");

    QVERIFY(serve("tr-a", record("tr-a", {segment("s1", "Agent", "Hello again")}, "Shorter")));
    m_rig->manager->requestTranscription("tr-a");
    QCOMPARE(m_rig->selected(), nullptr);
    WAIT_FOR(m_rig->selected() == first);
    QCOMPARE(m_rig->context.transcriptionList.count(), 1);
    QCOMPARE(first->messages()->count(), 1);
    QCOMPARE(first->shortSummary().summary(), "Shorter");
    QCOMPARE(first->remoteName(), "Alice");
    QVERIFY(!m_rig->manager->fetchFailed());
}

void tst_transcriptions::emptyIdSendsNothing()
{
    QVERIFY(serve("tr-a", record("tr-a", {})));
    zuv::transcription* shown = fetched("tr-a");
    QVERIFY(shown);
    QVERIFY(m_session.platform.clearRequests());
    m_rig->manager->requestTranscription(QString());
    QCoreApplication::processEvents();
    QCOMPARE(m_rig->selected(), shown);
    QCOMPARE(m_session.platform.requests().size(), 0);
}

// A refused fetch or a reply that is no transcript leaves nothing selected
// and tells the views; nothing is listed.
void tst_transcriptions::failedFetch_data()
{
    QTest::addColumn<QJsonObject>("reply");
    QTest::newRow("not found") << QJsonObject{{"status", 404}, {"json", QJsonObject{{"error", "none"}}}};
    QTest::newRow("server error") << QJsonObject{{"status", 500}, {"body", "oops"}};
    QTest::newRow("not json") << QJsonObject{{"body", "<html>"}};
    QTest::newRow("json array") << QJsonObject{{"json", QJsonArray{1, 2}}};
}

void tst_transcriptions::failedFetch()
{
    QFETCH(QJsonObject, reply);
    QVERIFY(serve("tr-ok", record("tr-ok", {})));
    QVERIFY(fetched("tr-ok"));
    QVERIFY(m_session.platform.setReply("GET", "/transcript/tr-bad", reply));
    QSignalSpy failed(m_rig->manager.get(), &zuv::transcriptions::fetchFailedChanged);
    m_rig->manager->requestTranscription("tr-bad");
    WAIT_FOR(m_rig->manager->fetchFailed());
    QCOMPARE(m_rig->selected(), nullptr);
    QCOMPARE(m_rig->context.transcriptionList.count(), 1);
    QCOMPARE(failed.size(), 1);

    // The next request starts clean.
    m_rig->manager->requestTranscription("tr-ok");
    QVERIFY(!m_rig->manager->fetchFailed());
    WAIT_FOR(m_rig->selected() && m_rig->selected()->id() == "tr-ok");
}

// When two fetches overlap, the transcript asked for last is shown, however
// late the earlier reply comes and whether it succeeds or fails; a late
// transcript is still listed.
void tst_transcriptions::lastAskedWins_data()
{
    QTest::addColumn<int>("earlierStatus");
    QTest::addColumn<bool>("earlierListed");
    QTest::newRow("earlier succeeds late") << 0 << true;
    QTest::newRow("earlier fails late") << 500 << false;
}

void tst_transcriptions::lastAskedWins()
{
    QFETCH(int, earlierStatus);
    QFETCH(bool, earlierListed);
    QVERIFY(serve("tr-slow", record("tr-slow", {})));
    QVERIFY(serve("tr-fast", record("tr-fast", {})));
    QVERIFY(m_session.platform.setFailure("GET", "/transcript/tr-slow", earlierStatus, 700, 1));

    QSignalSpy replies(m_session.rest.get(), &QNetworkAccessManager::finished);
    m_rig->manager->requestTranscription("tr-slow");
    m_rig->manager->requestTranscription("tr-fast");
    WAIT_FOR(m_rig->selected() && m_rig->selected()->id() == "tr-fast");
    WAIT_FOR(replies.size() == 2);
    QCoreApplication::processEvents();
    QCOMPARE(m_rig->listed("tr-slow").isNull(), !earlierListed);
    QVERIFY(m_rig->selected() && m_rig->selected()->id() == "tr-fast");
    QVERIFY(!m_rig->manager->fetchFailed());
}

// A pushed summary reaches the loaded transcript it names, by "id" or else
// "transcript_id", and changes only the summary of its name; one for a
// transcript that is not loaded is dropped.
void tst_transcriptions::summaryEvents_data()
{
    QTest::addColumn<QJsonObject>("payload");
    QTest::addColumn<QString>("shortText");
    QTest::addColumn<QString>("longText");
    QTest::addColumn<QString>("longState");

    QTest::newRow("long by id") << summary("tr-s", "summary_long", "done", "The long one") << "Old short"
                                << "The long one" << "done";
    QTest::newRow("short by transcript_id, text key")
        << QJsonObject{{"transcript_id", "tr-s"}, {"name", "summary_short"}, {"state", "done"}, {"text", "New"}}
        << "New" << "" << "";
    QTest::newRow("long failed") << summary("tr-s", "summary_long", "failed", "") << "Old short" << ""
                                 << "failed";
    QTest::newRow("other transcript") << summary("tr-other", "summary_short", "done", "Elsewhere") << "Old short"
                                      << "" << "";
    QTest::newRow("unknown name") << summary("tr-s", "summary_medium", "done", "Medium") << "Old short" << ""
                                  << "";
}

void tst_transcriptions::summaryEvents()
{
    QFETCH(QJsonObject, payload);
    QFETCH(QString, shortText);
    QFETCH(QString, longText);
    QFETCH(QString, longState);
    QVERIFY(serve("tr-s", record("tr-s", {}, "Old short")));
    zuv::transcription* shown = fetched("tr-s");
    QVERIFY(shown);
    QSignalSpy events(m_session.events.get(), &zuv::websocket::transcriptionSummary);
    QSignalSpy changed(shown, &zuv::transcription::dataChanged);
    QVERIFY(m_session.platform.pushEvent("TranscriptionSummary", payload) > 0);
    WAIT_FOR(!events.isEmpty());
    QCoreApplication::processEvents();
    QCOMPARE(shown->shortSummary().summary(), shortText);
    QCOMPARE(shown->longSummary().summary(), longText);
    QCOMPARE(shown->longSummary().state(), longState);
    QCOMPARE(m_rig->context.transcriptionList.count(), 1);
    const bool applies = payload.value("id").toString(payload.value("transcript_id").toString()) == "tr-s";
    QCOMPARE(changed.isEmpty(), !applies);
}

// A loaded transcript that is not a queue call's is removed on the platform,
// then from the list, the selection and the call-history row; a queue call's
// or an unknown one sends nothing; a refused removal keeps everything and
// tells the user.
void tst_transcriptions::removal_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QJsonValue>("queueId");
    QTest::addColumn<int>("deleteStatus");
    QTest::addColumn<int>("deletes");
    QTest::addColumn<bool>("removed");

    QTest::newRow("own call") << "tr-r" << QJsonValue() << 0 << 1 << true;
    QTest::newRow("queue call") << "tr-r" << QJsonValue(17) << 0 << 0 << false;
    QTest::newRow("not loaded") << "tr-none" << QJsonValue() << 0 << 0 << false;
    QTest::newRow("refused") << "tr-r" << QJsonValue() << 500 << 1 << false;
}

void tst_transcriptions::removal()
{
    QFETCH(QString, id);
    QFETCH(QJsonValue, queueId);
    QFETCH(int, deleteStatus);
    QFETCH(int, deletes);
    QFETCH(bool, removed);
    if (deleteStatus)
        QVERIFY(m_session.platform.setFailure("DELETE", "/transcript/{id}", deleteStatus));
    QVERIFY(serve("tr-r", record("tr-r", {}, {}, queueId)));
    QVERIFY(fetched("tr-r"));
    // The call-history row that offers the transcript.
    auto row = QSharedPointer<zuv::callHistory>::create();
    QVERIFY(row->parseFromJSON({{"id", "h1"}, {"call_guid", "g1"}, {"calldate", "2026-06-15 10:00:00"},
                                {"direction", "IN"}, {"transcript_id", "tr-r"}}));
    m_rig->context.callHistoryList.append(row);

    m_rig->manager->qmlRemoveTranscription(id);
    WAIT_FOR(requestsTo("DELETE", "/transcript/" + id) == deletes);
    if (deletes)
        WAIT_FOR(removed ? !m_rig->listed("tr-r") : !m_rig->context.shown.isEmpty());
    QCoreApplication::processEvents();
    QCOMPARE(m_rig->listed("tr-r").isNull(), removed);
    QCOMPARE(m_rig->selected() == nullptr, removed);
    QCOMPARE(row->transcriptionId(), removed ? QString() : QStringLiteral("tr-r"));
    QCOMPARE(m_rig->context.shown.size(), deleteStatus ? 1 : 0);
}

// The stand-in's own demo transcript: a summary still being made arrives
// pushed and stays when the transcript is fetched again; once removed, the
// transcript is gone on the platform too.
void tst_transcriptions::demoTranscriptRoundTrip()
{
    zuv::transcription* shown = fetched("tr-9103");
    QVERIFY(shown);
    QCOMPARE(shown->messages()->count(), 4);
    QCOMPARE(shown->longSummary().summary(), QString());
    QVERIFY(shown->shortSummary().summary() != QString());

    QVERIFY(m_session.platform.pushTranscriptionSummary(
                {{"transcript_id", "tr-9103"}, {"name", "summary_long"}, {"state", "finished"}, {"text", "Done"}})
            > 0);
    WAIT_FOR(shown->longSummary().summary() == "Done");
    QCOMPARE(fetched("tr-9103"), shown);
    QCOMPARE(shown->longSummary().summary(), "Done");

    m_rig->manager->qmlRemoveTranscription("tr-9103");
    WAIT_FOR(!m_rig->listed("tr-9103"));
    QCOMPARE(m_rig->selected(), nullptr);
    m_rig->manager->requestTranscription("tr-9103");
    WAIT_FOR(m_rig->manager->fetchFailed());
}

// Speakers take turns on the two sides in the order they first speak; an
// unknown speaker goes opposite to the last known one.
void tst_transcriptions::bubbleSides_data()
{
    QTest::addColumn<QStringList>("speakers");
    QTest::addColumn<QList<bool>>("onRight");

    QTest::newRow("A B A unknown") << QStringList{"A", "B", "A", "Unknown Speaker"}
                                   << QList<bool>{false, true, false, false};
    QTest::newRow("unknown after first speaker") << QStringList{"A", "Okänd talare", "B", "Unknown Speaker"}
                                                 << QList<bool>{false, true, true, false};
    QTest::newRow("unknown first") << QStringList{"Unknown Speaker", "A"} << QList<bool>{false, false};
    QTest::newRow("third speaker") << QStringList{"A", "B", "C", "Unknown Speaker", "B"}
                                   << QList<bool>{false, true, false, true, true};
    QTest::newRow("none") << QStringList{} << QList<bool>{};
}

void tst_transcriptions::bubbleSides()
{
    QFETCH(QStringList, speakers);
    QFETCH(QList<bool>, onRight);
    QCOMPARE(zuv::transcriptionMessage::bubblesOnRight(speakers), onRight);

    // The same through the list the views hand in.
    zuv::list segments;
    for (const QString& speaker : speakers) {
        auto message = QSharedPointer<zuv::transcriptionMessage>::create();
        message->parseSegment(segment(QString::number(segments.count()), speaker, "text"));
        segments.append(message);
    }
    QVariantList expected;
    for (const bool right : onRight)
        expected.append(right);
    QCOMPARE(m_rig->manager->bubblesOnRight(&segments), expected);
}

QTEST_GUILESS_MAIN(tst_transcriptions)
#include "tst_transcriptions.moc"
