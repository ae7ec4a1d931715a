// The stand-in's demo voicemail, shared voicemail tickets, recordings and
// transcripts: paging to the end, search and filters, the audio, the
// actions with their events and checks, and what the admin interface does.
#include "tests/fakeplatform/fakeplatformprocess.h"
#include "tests/fakeplatform/standinclient.h"
#include "tests/support/timescale.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QtEndian>

namespace {

const QString mailbox = "/mailbox/7001/voicemail";
// Unescaped, the filter reads filter[]=cms_ticket_type=common_vm. Tests append further filter[]
// parameters, and a row must then meet all of them.
const QString ticketQuery =
    "/user/cms/ticket?order_by=added_utc&order_dir=DESC&filter%5B%5D=cms_ticket_type%3Dcommon_vm";
const QString newTicket = "1200001";      // "added", department 12, the user may change it
const QString readOnlyTicket = "1200003"; // department "support"
const QString noVoicemail = "1200004";    // its attachment holds no voicemail
// A 44 byte header, then 8000 samples a second of 2 bytes each for one and a half seconds: 44 +
// 24000 = 24044. Evaluation runs from left to right, so the division comes last and nothing is
// rounded away; a bracketed 3 / 2 would give 1.
constexpr int wavBytes = 44 + 8000 * 2 * 3 / 2;

// The rows of a page reply: a ticket page's elements hold the ticket in their first member.
QList<QJsonObject> rowsOf(const QJsonObject& page, const QString& key)
{
    QList<QJsonObject> rows;
    // QJsonObject keeps its members sorted by key, so the first member is the first by name. An
    // element under "data" must have at least one member, since begin() is dereferenced without a
    // check.
    for (const QJsonValue& row : page[key].toArray())
        rows.append(key == "data" ? row.toObject().begin()->toObject() : row.toObject());
    return rows;
}

// WAV headers store numbers with the lowest byte first. The offset is not checked against the
// length, so callers compare the size of the body beforehand.
quint32 le32(const QByteArray& bytes, int at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

quint16 le16(const QByteArray& bytes, int at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

} // namespace

// A single platform process runs for the whole class and is reset before each test function and
// data row, so the tests can use fixed ids and totals. Changes are made either as the user,
// through HTTP requests of the client, or from outside, through the admin calls of the process
// object. Their effect is then checked along three paths: the direct answer, a later read, and the
// event pushed to the listening client. Listening has to start before the change whose event is
// expected.
class tst_demovoicemail : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void pagingToTheEnd_data();
    void pagingToTheEnd();
    void searchAndFilters_data();
    void searchAndFilters();
    void audio_data();
    void audio();
    void cutDownload();
    void ticketChanges();
    void readMarksAndRemovals();
    void adminPushes();
    void transcripts_data();
    void transcripts();

private:
    int unread(const QString& key)
    {
        // The ticket count sits one level deeper, in an object under common_vm, while the other
        // counts are plain numbers. Anything else gives -1, so a missing count does not look like
        // zero.
        const QJsonValue value = m_client.send("GET", "/unread").object()[key];
        return value.isObject() ? value["common_vm"].toInt(-1) : value.toInt(-1);
    }

    fakePlatformProcess m_platform;
    standInClient m_client{&m_platform};
};

void tst_demovoicemail::initTestCase()
{
    QVERIFY2(m_platform.start({"--company-size", "200,100"}), qPrintable(m_platform.errorString()));
}

void tst_demovoicemail::init()
{
    QVERIFY(m_platform.reset());
}

void tst_demovoicemail::cleanup()
{
    m_client.close();
}

// Pages of 50 reach every row once, newest first, and count stays the total.
void tst_demovoicemail::pagingToTheEnd_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("timeKey");
    QTest::addColumn<int>("total");
    // Each path already has a query, because the test appends limit_from with an ampersand.
    QTest::newRow("personal") << mailbox + "?limit=50&order=DESC&search=" << "voicemails" << "datetime" << 120;
    QTest::newRow("closed tickets") << ticketQuery + "&filter%5B%5D=cms_ticket_state%3Dclosed&limit=50&search="
                                    << "data" << "added_utc" << 58;
    QTest::newRow("recordings") << "/user/recordings?limit=50&order=DESC&search=" << "recordings" << "added" << 120;
}

void tst_demovoicemail::pagingToTheEnd()
{
    QFETCH(QString, path);
    QFETCH(QString, key);
    QFETCH(QString, timeKey);
    QFETCH(int, total);
    QList<QJsonObject> rows;
    QList<int> pageSizes;
    // Goes on while the last page was full and uses the number of rows read so far as the next
    // offset. For 120 rows the offsets are 0, 50 and 100; the page of 20 ends the loop. A total
    // divisible by 50 would take one more, empty page.
    while (pageSizes.isEmpty() || pageSizes.last() == 50) {
        const QJsonObject page = m_client.send("GET", path + "&limit_from=" + QString::number(rows.size())).object();
        QCOMPARE(page["count"].toInt(), total);
        const QList<QJsonObject> pageRows = rowsOf(page, key);
        pageSizes.append(int(pageRows.size()));
        rows += pageRows;
    }
    // Knows just the totals 120 and 58, so a data row with another total needs its own page sizes
    // here.
    QCOMPARE(pageSizes, (total == 120 ? QList<int>{50, 50, 20} : QList<int>{50, 8}));
    QSet<QString> ids;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        ids.insert(rows[i]["id"].toString());
        if (i > 0)
            QVERIFY(rows[i - 1][timeKey].toString() >= rows[i][timeKey].toString());
    }
    // Together with the page sizes this shows that no row was repeated and none left out.
    QCOMPARE(ids.size(), total);
}

void tst_demovoicemail::searchAndFilters_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("everyRowHolds"); // in the caller id, remote name or ticket state, ignoring case
    // The search text and the expected text differ in case, so the row also covers matching
    // without regard to case.
    QTest::newRow("a name with a blank") << mailbox + "?limit=50&limit_from=0&search=hotel%20SEEBLICK" << 200 << 9
                                         << "hotel seeblick";
    // The ampersand has to be sent as %26, since a bare one would end the search parameter. %C3%BC
    // is the letter ü in UTF-8.
    QTest::newRow("an ampersand") << mailbox + "?search=M%C3%BCller%20%26%20S" << 200 << 10 << "müller & s";
    QTest::newRow("a number") << "/user/recordings?search=%2B4930555" << 200 << 67 << "+4930555";
    QTest::newRow("in progress") << ticketQuery + "&filter%5B%5D=cms_ticket_state%3Dinprogress" << 200 << 12
                                 << "inprogress";
    QTest::newRow("new") << ticketQuery + "&filter%5B%5D=cms_ticket_state%3Dadded" << 200 << 5 << "added";
    // Without the ticket type filter the same state matches 9 tickets instead of 5.
    QTest::newRow("every type") << "/user/cms/ticket?filter%5B%5D=cms_ticket_state%3Dadded" << 200 << 9 << "added";
    // For refused requests the count of -1 and the text are mere fillers, because the test returns
    // right after the status check.
    QTest::newRow("another filter key") << ticketQuery + "&filter%5B%5D=owner%3D1001" << 400 << -1 << "";
    QTest::newRow("another order") << "/user/cms/ticket?order_by=duration" << 400 << -1 << "";
    QTest::newRow("negative offset") << mailbox + "?limit_from=-1" << 400 << -1 << "";
    QTest::newRow("another mailbox") << "/mailbox/7002/voicemail" << 404 << -1 << "";
}

void tst_demovoicemail::searchAndFilters()
{
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(int, count);
    QFETCH(QString, everyRowHolds);
    const standInClient::reply reply = m_client.send("GET", path);
    QCOMPARE(reply.status, status);
    if (status != 200)
        return;
    const QJsonObject page = reply.object();
    QCOMPARE(page["count"].toInt(), count);
    // The kind of page is told from the array it contains, so the data rows need no column for it.
    const QString key = page.contains("data") ? "data" : page.contains("voicemails") ? "voicemails" : "recordings";
    // Looks at the rows of this one reply, while count is the total, so a large result need not be
    // checked to its end.
    for (const QJsonObject& row : rowsOf(page, key)) {
        // Gathers the fields of all row kinds; one that a row lacks adds just a line break. The
        // break also keeps a match from spanning two fields.
        QString text;
        for (const char* field : {"callerid", "remote_name", "remote_callerid", "cms_ticket_state"})
            text += row[QLatin1String(field)].toString() + '\n';
        QVERIFY2(text.contains(everyRowHolds, Qt::CaseInsensitive), qPrintable(text));
    }
}

// Every download is the same real WAV file: a PCM header whose sizes match the body.
void tst_demovoicemail::audio_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::newRow("voicemail") << mailbox + "/1100001/wav" << 200;
    QTest::newRow("ticket attachment") << "/user/cms/ticket/attachment/1300001/download" << 200;
    QTest::newRow("recording") << "/recording/stored/1400120/wav" << 200;
    // The attachment belongs to a ticket without voicemail, so there is no audio to hand out.
    QTest::newRow("attachment without voicemail") << "/user/cms/ticket/attachment/1300004/download" << 404;
    QTest::newRow("unknown voicemail") << mailbox + "/999/wav" << 404;
}

void tst_demovoicemail::audio()
{
    QFETCH(QString, path);
    QFETCH(int, status);
    const standInClient::reply reply = m_client.send("GET", path);
    QCOMPARE(reply.status, status);
    if (status != 200)
        return;
    const QByteArray& wav = reply.body;
    // Comes before the reads at fixed offsets: a body of another size ends the test here, so they
    // stay within the data.
    QCOMPARE(wav.size(), wavBytes);
    QCOMPARE(wav.left(4), "RIFF");
    // The RIFF size leaves out the first 8 bytes, the tag and the size itself: 24044 - 8 = 24036.
    QCOMPARE(le32(wav, 4), quint32(wav.size() - 8));
    QCOMPARE(wav.mid(8, 8), "WAVEfmt ");
    // Format 1 is PCM, followed by one channel and 16 bits per sample.
    QCOMPARE((QList<quint16>{le16(wav, 20), le16(wav, 22), le16(wav, 34)}), (QList<quint16>{1, 1, 16}));
    QCOMPARE(le32(wav, 24), 8000u);
    QCOMPARE(wav.mid(36, 4), "data");
    // The data size counts the samples alone: 24044 - 44 = 24000.
    QCOMPARE(le32(wav, 40), quint32(wav.size() - 44));
    // Silence would be 24000 zero bytes, well above the limit of 12022.
    QVERIFY(wav.mid(44).count('\0') < wav.size() / 2); // a tone, not silence
}

// A cut download announces the whole file, sends half and closes; the next one is whole.
void tst_demovoicemail::cutDownload()
{
    QNetworkAccessManager network;
    // Keeps a proxy set on the machine from getting between the test and the local process.
    network.setProxy(QNetworkProxy::NoProxy);
    // Returns the network error, the announced length and the number of bytes received, which
    // together tell a cut download from a whole one.
    const auto download = [&network, this] {
        QNetworkRequest request(m_platform.url("/recording/stored/1400001/wav"));
        request.setRawHeader("Authorization", QByteArray("Bearer ") + fakePlatformProcess::defaultToken);
        QNetworkReply* reply = network.get(request);
        QSignalSpy finished(reply, &QNetworkReply::finished);
        // The spy's wait looks for a new signal, so for a reply that has already finished it would
        // run into the timeout.
        if (!reply->isFinished())
            finished.wait(scaledMs(10000));
        const QByteArray body = reply->readAll();
        // Copies what is needed out of the reply before it is deleted.
        const auto result = std::tuple{reply->error(), reply->header(QNetworkRequest::ContentLengthHeader).toInt(),
                                       int(body.size())};
        delete reply;
        return result;
    };
    // Arms the cut for one download, so the second call below must get the whole file.
    QVERIFY(m_platform.cutNextDownloads(1));
    const auto [error, announced, received] = download();
    QCOMPARE_NE(error, QNetworkReply::NoError);
    // The announced length stays at the full 24044 bytes although fewer arrive.
    QCOMPARE(announced, wavBytes);
    QVERIFY(received < wavBytes);
    QCOMPARE(download(), std::tuple(QNetworkReply::NoError, wavBytes, wavBytes));
}

// A ticket change in the user's department is stored and pushed; elsewhere or malformed it changes nothing.
void tst_demovoicemail::ticketChanges()
{
    QVERIFY(m_client.listen());
    // Equals the number of voicemail tickets in state "added". Moving one to "inprogress" brings
    // it down to 4 below.
    QCOMPARE(unread("ticket"), 5);
    const standInClient::reply changed =
        m_client.send("PATCH", "/user/cms/ticket/" + newTicket, "owner_user_id=1001&cms_ticket_state=inprogress");
    QCOMPARE(changed.status, 200);
    QCOMPARE(changed.object()["cms_ticket_state"].toString(), "inprogress");
    // The event comes over its own connection and may arrive after the reply. Waiting for the size
    // also makes the index in the next line valid.
    QTRY_COMPARE(m_client.eventsNamed("ticket.updated").size(), 1);
    const QJsonObject pushed = m_client.eventsNamed("ticket.updated")[0];
    QCOMPARE(pushed, changed.object());
    QCOMPARE(pushed["cms_ticket_type"].toString(), "common_vm");
    QCOMPARE(pushed["owner_user_id"].toString(), "1001");
    QCOMPARE(unread("ticket"), 4);

    // An empty owner is not an error but clears the owner, which then reads as JSON null.
    QCOMPARE(m_client.send("PATCH", "/user/cms/ticket/" + newTicket, "owner_user_id=").object()["owner_user_id"],
             QJsonValue());
    QTRY_COMPARE(m_client.eventsNamed("ticket.updated").size(), 2);
    const QString notePath = "/user/cms/ticket/" + newTicket + "/message";
    QCOMPARE(m_client.send("POST", notePath, "text=Call%20back%20%26%20note&pbx_user_id=1001").status, 200);
    const QJsonObject notes = m_client.send("GET", "/user/cms/ticket/" + newTicket).object()["message"].toObject();
    // Notes are members of an object keyed by number, and the new one is found under "3".
    QCOMPARE(notes["3"]["text"].toString(), "Call back & note");
    QCOMPARE(notes["3"]["pbx_user_id"].toString(), "1001");

    // Taken before the refused change, so that the later comparison covers the whole ticket and
    // not just its state.
    const QJsonObject before = m_client.send("GET", "/user/cms/ticket/" + readOnlyTicket).object();
    QCOMPARE(m_client.send("PATCH", "/user/cms/ticket/" + readOnlyTicket, "cms_ticket_state=closed").status, 403);
    QCOMPARE(m_client.send("PATCH", "/user/cms/ticket/" + newTicket, "cms_ticket_state=done").status, 400);
    // An owner id can be refused as well: 1001 was accepted above, 4 is not.
    QCOMPARE(m_client.send("PATCH", "/user/cms/ticket/" + newTicket, "owner_user_id=4").status, 400);
    // The text decodes to a single blank, which counts as no text.
    QCOMPARE(m_client.send("POST", notePath, "text=%20&pbx_user_id=1001").status, 400);
    QCOMPARE(m_client.send("GET", "/user/cms/ticket/" + readOnlyTicket).object(), before);
    // The refusals pushed nothing: the next event is the next change's.
    QCOMPARE(m_client.send("PATCH", "/user/cms/ticket/" + newTicket, "cms_ticket_state=closed").status, 200);
    QTRY_COMPARE(m_client.eventsNamed("ticket.updated").size(), 3);
    // Had one of the refused requests pushed an event, index 2 would hold that one and not the
    // closed ticket.
    QCOMPARE(m_client.eventsNamed("ticket.updated")[2]["cms_ticket_state"].toString(), "closed");
}

void tst_demovoicemail::readMarksAndRemovals()
{
    QCOMPARE(unread("voicemail"), 2);
    QCOMPARE(m_client.send("POST", "/unread/voicemail/1100001").status, 200);
    QCOMPARE(m_client.send("GET", mailbox + "/1100001").object()["folder"].toString(), "Old");
    // Marking the same voicemail again succeeds but must not count twice: unread goes from 2 to 1
    // and stays there.
    QCOMPARE(m_client.send("POST", "/unread/voicemail/1100001").status, 200);
    QCOMPARE(unread("voicemail"), 1);
    QCOMPARE(m_client.send("GET", mailbox).object()["unread_count"].toInt(), 1);

    QCOMPARE(m_client.send("DELETE", mailbox + "/1100001").status, 200);
    QCOMPARE(m_client.send("DELETE", mailbox + "/1100001").status, 404);
    QCOMPARE(m_client.send("GET", mailbox).object()["count"].toInt(), 119);
    // Without an id the request empties the whole mailbox, which takes the unread count to 0 as
    // well.
    QCOMPARE(m_client.send("DELETE", mailbox).status, 200);
    QCOMPARE(m_client.send("GET", mailbox).object()["count"].toInt(), 0);
    QCOMPARE(unread("voicemail"), 0);

    QCOMPARE(unread("recording"), 1);
    // The word "all" in place of an id marks all recordings as read.
    QCOMPARE(m_client.send("POST", "/unread/recording/all").status, 200);
    QCOMPARE(unread("recording"), 0);
    QCOMPARE(m_client.send("DELETE", "/recording/stored/1400001").status, 200);
    QCOMPARE(m_client.send("GET", "/user/recordings").object()["count"].toInt(), 119);
    QCOMPARE(m_client.send("DELETE", "/user/recordings").status, 200);
    QCOMPARE(m_client.send("GET", "/user/recordings").object()["count"].toInt(), 0);
}

// What happens elsewhere is stored, becomes the newest row and is pushed.
void tst_demovoicemail::adminPushes()
{
    QVERIFY(m_client.listen());
    const QJsonObject voicemail = m_platform.leaveVoicemail({{"callerid", "\"Eve\" <+4930111>"}});
    // INBOX is the unread folder, so this voicemail raises the unread count from 2 to 3.
    QCOMPARE(voicemail["folder"].toString(), "INBOX");
    QVERIFY(voicemail["remote_pbx_user_id"].isNull());
    // Compares the whole list of events, so it passes with exactly one push that equals the admin
    // call's result.
    QTRY_COMPARE(m_client.eventsNamed("VoicemailWaiting"), QList<QJsonObject>{voicemail});
    QCOMPARE(rowsOf(m_client.send("GET", mailbox + "?limit=1").object(), "voicemails"), QList<QJsonObject>{voicemail});
    QCOMPARE(unread("voicemail"), 3);
    // An id that is already taken is refused with an empty result.
    QVERIFY(m_platform.leaveVoicemail({{"id", voicemail["id"]}}).isEmpty());

    const QJsonObject ticket = m_platform.addTicket({{"withoutVoicemail", true}});
    // This event carries just the id and the type, unlike ticket.updated with its full ticket, so
    // the rest is read with a request.
    QTRY_COMPARE(m_client.eventsNamed("ticket.added"),
                 (QList<QJsonObject>{QJsonObject{{"id", ticket["id"]}, {"cms_ticket_type", "common_vm"}}}));
    QCOMPARE(m_client.send("GET", "/user/cms/ticket/" + ticket["id"].toString()).object(), ticket);
    QCOMPARE(unread("ticket"), 6);
    // A null user id makes a note that no user has written.
    const QJsonObject systemNote{{"pbx_user_id", QJsonValue()}, {"text", "Closed"}};
    const QJsonObject changed =
        m_platform.changeTicket({{"id", noVoicemail}, {"cms_ticket_state", "closed"}, {"note", systemNote}});
    QTRY_COMPARE(m_client.eventsNamed("ticket.updated"), QList<QJsonObject>{changed});
    QCOMPARE(changed["cms_ticket_state"].toString(), "closed");
    // An unknown state is refused here just as in the user's own request.
    QVERIFY(m_platform.changeTicket({{"id", noVoicemail}, {"cms_ticket_state", "gone"}}).isEmpty());

    const QJsonObject recording = m_platform.addRecording();
    QTRY_COMPARE(m_client.eventsNamed("Recording"), QList<QJsonObject>{recording});
    QCOMPARE(unread("recording"), 2);

    QCOMPARE(m_platform.pushUnreadCounts(), 1);
    // Counts that are passed in go out as they are and replace the real ones: the first event has
    // 3 and 2, the second just the 9.
    QCOMPARE(m_platform.pushUnreadCounts({{"voicemail", 9}}), 1);
    QTRY_COMPARE(m_client.eventsNamed("UnreadCount"),
                 (QList<QJsonObject>{{{"voicemail", 3}, {"recording", 2}}, {{"voicemail", 9}}}));
}

// Summaries as each transcript has them; an event replaces one; removal is final.
void tst_demovoicemail::transcripts_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("segments");
    QTest::addColumn<QStringList>("states"); // short, long
    QTest::newRow("short failed") << "tr-9102" << 4 << QStringList{"failed", "finished"};
    QTest::newRow("long pending") << "tr-9103" << 4 << QStringList{"finished", "processing"};
    QTest::newRow("stored") << "tr-9101" << 3 << QStringList{"finished", "finished"};
}

void tst_demovoicemail::transcripts()
{
    QFETCH(QString, id);
    QFETCH(int, segments);
    QFETCH(QStringList, states);
    // Asks again on each call, so the checks after an event see the stored state and not an old
    // copy.
    const auto summaries = [this, &id] {
        return m_client.send("GET", "/transcript/" + id).object()["summary"].toArray();
    };
    const QJsonObject transcript = m_client.send("GET", "/transcript/" + id).object();
    QCOMPARE(transcript["text"].toArray().size(), segments);
    const QJsonArray made = summaries();
    // Fixes the order short, then long, which the indexes 0 and 1 further down depend on.
    QCOMPARE((QStringList{made[0]["name"].toString(), made[1]["name"].toString()}),
             (QStringList{"summary_short", "summary_long"}));
    QCOMPARE((QStringList{made[0]["state"].toString(), made[1]["state"].toString()}), states);
    // A summary has text exactly when it is finished; a failed or processing one is empty.
    for (const QJsonValue& summary : made)
        QCOMPARE(summary["summary"].toString().isEmpty(), summary["state"].toString() != "finished");

    QVERIFY(m_client.listen());
    const QJsonObject event{
        {"transcript_id", id}, {"name", "summary_long"}, {"state", "finished"}, {"text", "Ready now"}};
    QCOMPARE(m_platform.pushTranscriptionSummary(event), 1);
    QTRY_COMPARE(m_client.eventsNamed("TranscriptionSummary").size(), 1);
    QCOMPARE(m_client.eventsNamed("TranscriptionSummary")[0]["text"].toString(), "Ready now");
    // The text of the event is stored as the summary's "summary" member. It also fills the one
    // that was still processing in tr-9103.
    QCOMPARE(summaries().at(1)["summary"].toString(), "Ready now");
    // The other summary is untouched; its times follow the clock of each answer.
    for (const char* key : {"name", "state", "summary"})
        QCOMPARE(summaries().at(0)[key], made.at(0)[key]);
    // Refused with -1: the transcript is not given under transcript_id, and the name is neither of
    // the two known ones.
    QCOMPARE(m_platform.pushTranscriptionSummary({{"id", id}, {"name", "summary"}}), -1);

    QCOMPARE(m_client.send("DELETE", "/transcript/" + id).status, 200);
    QCOMPARE(m_client.send("GET", "/transcript/" + id).status, 404);
    QCOMPARE(m_client.send("DELETE", "/transcript/" + id).status, 404);
}

QTEST_GUILESS_MAIN(tst_demovoicemail)
#include "tst_demovoicemail.moc"
