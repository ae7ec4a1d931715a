// The demo's SIP side as scripts/run starts it: kamailio tells the platform
// stand-in of the calls it relays, the demo's answering peer and its caller
// keep their audio going for as long as the call lasts. sipp plays the
// softphone's part.
#include "tests/fakeplatform/fakeplatformprocess.h"
#include "tests/support/rtpeventsink.h"
#include "tests/support/sippeers.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

namespace {

const QString softphone = QStringLiteral("softphone-7");
// The account of tests/fixtures/fakeplatform/devices/provisioning.json.
const QString softphoneAccount = QStringLiteral("101");
constexpr int programCallId = 102;
const QString demoChannel = QStringLiteral("demo-ch-1");
// The RTP packets of the peers' sample (Debian's sip-tester g711a.pcap, 7 s):
// more than these at one address means it played on.
constexpr int samplePackets = 236;
// How long the softphone's part talks after moving its audio: well past the sample.
constexpr int talkMs = 12000;
constexpr int upState = 6;

} // namespace

class tst_demopeers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void callLastsAndIsListed_data();
    void callLastsAndIsListed();

private:
    // The answer's status and body; the default user's token.
    QPair<int, QByteArray> send(const QByteArray& verb, const QUrl& url);
    QJsonObject userCalls(const fakePlatformProcess& platform);

    QNetworkAccessManager m_network;
};

void tst_demopeers::initTestCase()
{
    m_network.setProxy(QNetworkProxy::NoProxy);
}

QPair<int, QByteArray> tst_demopeers::send(const QByteArray& verb, const QUrl& url)
{
    QNetworkRequest request(url);
    request.setRawHeader("Authorization", QByteArray("Bearer ") + fakePlatformProcess::defaultToken);
    QNetworkReply* reply = m_network.sendCustomRequest(request, verb);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    if (!reply->isFinished())
        finished.wait(scaledMs(fakePlatformProcess::adminTimeoutMs));
    const QPair<int, QByteArray> answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                                        reply->readAll()};
    delete reply;
    return answer;
}

QJsonObject tst_demopeers::userCalls(const fakePlatformProcess& platform)
{
    return QJsonDocument::fromJson(send("GET", platform.url("/user/calls")).second).object()["calls"].toObject();
}

void tst_demopeers::callLastsAndIsListed_data()
{
    QTest::addColumn<bool>("softphoneCalls");
    QTest::newRow("the softphone calls the demo number") << true;
    QTest::newRow("the demo caller calls the softphone") << false;
}

void tst_demopeers::callLastsAndIsListed()
{
    QFETCH(bool, softphoneCalls);
    fakePlatformProcess platform;
    QVERIFY2(platform.start({"--sip-user", softphone}), qPrintable(platform.errorString()));
    // The account is provisioned to the default user, as to a program that signs in.
    QCOMPARE(send("GET", platform.url("/user/provisioning")).first, 200);
    sipPeers peers;
    peers.proxy().setPlatformCallsUrl(QStringLiteral("http://127.0.0.1:%1/calls/sip").arg(platform.adminPort()));
    QVERIFY2(peers.start(), qPrintable(peers.errorString()));

    // An incoming call is listed before its INVITE, as scripts/demo-call does it.
    QString guid;
    if (!softphoneCalls) {
        guid = platform.putCall({{"local", QJsonArray{QJsonObject{{"id", demoChannel},
                                                                   {"pbx_account_id", softphoneAccount}}}}});
        QVERIFY(!guid.isEmpty());
    }
    rtpEventSink audio;
    rtpEventSink movedAudio;
    QVERIFY(audio.open() && movedAudio.open());
    const auto softphonePart = [&](sippProcess& sipp) {
        sipp.setKey(QStringLiteral("caller_number"), softphone);
        sipp.setKey(QStringLiteral("pjsip_callid"), QString::number(programCallId));
        sipp.setKey(QStringLiteral("rtp_port"), QString::number(audio.port()));
        sipp.setKey(QStringLiteral("rtp_port_moved"), QString::number(movedAudio.port()));
        sipp.setPauseMs(talkMs);
    };
    const auto demoPart = [&](sippProcess& sipp) {
        sipp.setKey(QStringLiteral("guid"), guid);
        sipp.setKey(QStringLiteral("channel"), demoChannel);
        sipp.setKey(QStringLiteral("caller_name"), QStringLiteral("Ada Lovelace"));
        sipp.setKey(QStringLiteral("caller_number"), QStringLiteral("+4930555010"));
    };
    const QString answererUser = softphoneCalls ? QStringLiteral("200") : softphone;
    auto* answerer = new sippProcess(softphoneCalls ? QStringLiteral("demo-answer") : QStringLiteral("softphone-answer"),
                                     &peers);
    softphoneCalls ? demoPart(*answerer) : softphonePart(*answerer);
    QVERIFY2(answerer->listen(), qPrintable(answerer->report()));
    QVERIFY2(peers.registerContact(answererUser, peers.proxy().harnessPassword(), answerer->port(), sipTransport::udp),
             qPrintable(peers.errorString()));
    sippProcess* caller = peers.callTo(softphoneCalls ? QStringLiteral("softphone-call") : QStringLiteral("demo-caller"),
                                       answererUser, sipTransport::udp, [&](sippProcess& sipp) {
                                           softphoneCalls ? softphonePart(sipp) : demoPart(sipp);
                                       });
    QVERIFY2(caller, qPrintable(peers.errorString()));

    // Answered, the call is the default user's, on the softphone's account,
    // and call control acts on its channel.
    QTRY_VERIFY2_WITH_TIMEOUT(userCalls(platform).size() == 1
                                  && userCalls(platform).begin()->toObject()["local"][0]["state"].toInt() == upState,
                              qPrintable(QJsonDocument(platform.calls()).toJson() + peers.proxy().log()), 15000);
    const QJsonObject calls = userCalls(platform);
    const QJsonObject call = calls.begin()->toObject();
    const QJsonObject leg = call["local"][0].toObject();
    QCOMPARE(call["direction"].toString(), softphoneCalls ? "OUT" : "IN");
    QCOMPARE(leg["pbx_account_id"].toString(), softphoneAccount);
    if (softphoneCalls) {
        QCOMPARE(call["remote"][0]["number"].toString(), QStringLiteral("200"));
        QCOMPARE(leg["pjsip_callid"].toInt(), programCallId);
    } else {
        QCOMPARE(calls.begin().key(), guid);
        QCOMPARE(leg["id"].toString(), demoChannel);
    }
    QVERIFY(!leg["id"].toString().isEmpty());
    QCOMPARE(send("POST", platform.url("/channel/" + leg["id"].toString() + "/record")).first, 200);
    QVERIFY(userCalls(platform).begin()->toObject().contains("recording"));

    // The demo peer takes the re-INVITE that moves the audio and plays on
    // there for longer than its sample lasts.
    QTRY_VERIFY2_WITH_TIMEOUT(movedAudio.packets() > samplePackets || !caller->isRunning(),
                              qPrintable(caller->report()), talkMs * 3);
    QVERIFY2(movedAudio.packets() > samplePackets, qPrintable(QString::number(movedAudio.packets())));
    QVERIFY(audio.packets() > 0);

    // The softphone's part hangs up: the call ends on the platform too.
    QVERIFY2(caller->waitForFinished(talkMs * 3) && caller->succeeded(), qPrintable(caller->report()));
    QVERIFY2(answerer->waitForFinished() && answerer->succeeded(), qPrintable(answerer->report()));
    QTRY_VERIFY2(userCalls(platform).isEmpty(), qPrintable(QJsonDocument(platform.calls()).toJson()));
}

QTEST_GUILESS_MAIN(tst_demopeers)

#include "tst_demopeers.moc"
