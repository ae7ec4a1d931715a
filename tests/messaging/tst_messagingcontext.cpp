// The messaging context: the unread counters from the platform stand-in, a
// selection that outlives its list and the view of the newest recordings.
#include "messaging/messagingcontext.h"
#include "backend/restapimanager.h"
#include "tests/app/listtestitem.h"
#include "tests/fakeplatform/fakeplatformprocess.h"

#include <QMetaProperty>
#include <QNetworkReply>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

QStringList idsOf(const zuv::listProxy& view)
{
    QStringList ids;
    for (int row = 0; row < view.count(); ++row)
        ids.append(view.getAt(row)->id());
    return ids;
}

QStringList firstIdsOf(const zuv::list& source, int count)
{
    QStringList ids;
    for (int row = 0; row < count && row < source.count(); ++row)
        ids.append(source.getAt(row)->id());
    return ids;
}

} // namespace

class tst_messagingcontext : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void unreadCounts_data();
    void unreadCounts();
    void selectedItemOutlivesItsList();
    void newRecordingsShowsTheFirstTen();

private:
    // Runs fetchUnreadCounts and waits until its reply is gone, so its
    // outcome has been delivered.
    bool fetchUnreadCounts(zuv::messagingContext& counters);

    fakePlatformProcess m_platform;
    std::unique_ptr<zuv::restAPIManager> m_rest;
};

void tst_messagingcontext::initTestCase()
{
    QVERIFY2(m_platform.start(), qPrintable(m_platform.errorString()));
    qputenv("ZUV_API_URL", m_platform.apiUrl().toUtf8());
    m_rest = std::make_unique<zuv::restAPIManager>();
    m_rest->setAccessToken(fakePlatformProcess::defaultToken);
}

void tst_messagingcontext::init()
{
    QVERIFY2(m_platform.reset(), qPrintable(m_platform.errorString()));
}

bool tst_messagingcontext::fetchUnreadCounts(zuv::messagingContext& counters)
{
    counters.fetchUnreadCounts();
    QNetworkReply* pending = nullptr;
    for (QNetworkReply* reply : m_rest->findChildren<QNetworkReply*>()) {
        if (!reply->isFinished())
            pending = reply;
    }
    if (!pending)
        return false;
    QSignalSpy gone(pending, &QObject::destroyed);
    return gone.wait(scaledMs(5000));
}

// Counters start at 7.
void tst_messagingcontext::unreadCounts_data()
{
    QTest::addColumn<QByteArray>("body"); // empty: the route's own reply
    QTest::addColumn<int>("failure");
    QTest::addColumn<QList<int>>("counts"); // recordings, voicemails, chat, missed calls, tickets

    QTest::newRow("route reply") << QByteArray() << 0 << QList<int>{1, 2, 3, 4, 5};
    QTest::newRow("one counter") << QByteArray(R"({"recording": 3})") << 0 << QList<int>{3, 7, 7, 7, 0};
    QTest::newRow("tickets only") << QByteArray(R"({"ticket": {"common_vm": 2}})") << 0 << QList<int>{7, 7, 7, 7, 2};
    QTest::newRow("numeric text") << QByteArray(R"({"voicemail": "12", "callhistory": 0})") << 0
                                  << QList<int>{7, 12, 7, 0, 0};
    // An unreadable value reads as none, never as -1.
    QTest::newRow("text") << QByteArray(R"({"recording": "x"})") << 0 << QList<int>{0, 7, 7, 7, 0};
    QTest::newRow("null and fraction") << QByteArray(R"({"chatmessage": null, "callhistory": 2.5})") << 0
                                       << QList<int>{7, 7, 0, 0, 0};
    QTest::newRow("unreadable tickets") << QByteArray(R"({"ticket": {"common_vm": [1]}})") << 0
                                        << QList<int>{7, 7, 7, 7, 0};
    QTest::newRow("tickets without count") << QByteArray(R"({"ticket": {}})") << 0 << QList<int>{7, 7, 7, 7, 0};
    QTest::newRow("tickets a number") << QByteArray(R"({"ticket": 5})") << 0 << QList<int>{7, 7, 7, 7, 0};
    QTest::newRow("array") << QByteArray(R"([{"recording": 3}])") << 0 << QList<int>{7, 7, 7, 7, 0};
    QTest::newRow("not JSON") << QByteArray("<html>busy</html>") << 0 << QList<int>{7, 7, 7, 7, 0};
    QTest::newRow("network error") << QByteArray() << 500 << QList<int>{7, 7, 7, 7, 7};
}

void tst_messagingcontext::unreadCounts()
{
    QFETCH(QByteArray, body);
    QFETCH(int, failure);
    QFETCH(QList<int>, counts);

    if (!body.isEmpty())
        QVERIFY(m_platform.setReply("GET", "/unread", {{"body", QString::fromUtf8(body)}, {"contentType", "application/json"}}));
    if (failure)
        QVERIFY(m_platform.setFailure("GET", "/unread", failure));
    zuv::featureServices shared;
    shared.rest = m_rest.get();
    zuv::messagingContext counters(shared, nullptr, nullptr, nullptr);
    counters.setUnreadRecordingsCount(7);
    counters.setUnreadVoicemailsCount(7);
    counters.setUnreadChatMessagesCount(7);
    counters.setUnreadMissedCallsCount(7);
    counters.setUnreadTicketsCommonCount(7);

    QVERIFY(fetchUnreadCounts(counters));
    const QList<int> seen{counters.unreadRecordingsCount(), counters.unreadVoicemailsCount(),
                          counters.unreadChatMessagesCount(), counters.unreadMissedCallsCount(),
                          counters.unreadTicketsCommonCount()};
    QCOMPARE(seen, counts);
    const QJsonArray requests = m_platform.requestsTo("GET", "/v1/unread");
    QCOMPARE(requests.size(), 1);
    QCOMPARE(fakePlatformProcess::header(requests[0].toObject(), "Authorization"), "Bearer test-token");
}

void tst_messagingcontext::selectedItemOutlivesItsList()
{
    zuv::messagingContext hub({}, nullptr, nullptr, nullptr);
    auto voicemail = plainItem::make("v1");
    hub.voicemails()->append(voicemail);
    hub.writeSelectedVoicemail(voicemail.data());
    const QPointer<plainItem> guard(voicemail.data());
    voicemail.reset();

    QVERIFY(hub.voicemails()->remove(QStringLiteral("v1")));
    QVERIFY(guard);
    QCOMPARE(hub.selectedVoicemail()->id(), "v1");

    hub.writeSelectedVoicemail(nullptr);
    QVERIFY(!guard);
}

void tst_messagingcontext::newRecordingsShowsTheFirstTen()
{
    zuv::messagingContext hub({}, nullptr, nullptr, nullptr);
    zuv::list& recordings = *hub.recordings();
    const zuv::listProxy& fresh = *hub.newRecordings();
    for (int i = 0; i < 15; ++i)
        recordings.append(plainItem::make(QString::number(i)));
    QCOMPARE(idsOf(fresh), firstIdsOf(recordings, 10));

    // New recordings arrive at the top and push the others down.
    recordings.insert(0, {plainItem::make("n1"), plainItem::make("n2")});
    QCOMPARE(idsOf(fresh), firstIdsOf(recordings, 10));

    recordings.removeRange(0, 3);
    QCOMPARE(idsOf(fresh), firstIdsOf(recordings, 10));

    recordings.removeRange(4, 20);
    QCOMPARE(idsOf(fresh), firstIdsOf(recordings, 10));
    QCOMPARE(fresh.count(), 4);
}

QTEST_GUILESS_MAIN(tst_messagingcontext)
#include "tst_messagingcontext.moc"
