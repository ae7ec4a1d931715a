// What a caller-id number asks of the platform stand-in: the paths of its
// two slots, with the number's id kept inside one path segment.
#include "backend/restapimanager.h"
#include "calls/callscontext.h"
#include "calls/outgoingnumber.h"
#include "tests/fakeplatform/fakeplatformprocess.h"
#include "tests/support/logtail.h"

#include <QJsonArray>
#include <QTest>

#include <algorithm>
#include <memory>

// One platform process and one REST manager serve all cases; init() resets the platform before
// each row, so every case counts its requests from zero.
class tst_outgoingnumber : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void requests_data();
    void requests();
    void withoutNetworkManagerNothingIsSent();

private:
    // Members are destroyed in reverse order: the context goes before the REST manager it points
    // to, and that goes before the platform.
    fakePlatformProcess m_platform;
    std::unique_ptr<zuv::restAPIManager> m_rest;
    zuv::callsContext m_context{{}, {}};
};

void tst_outgoingnumber::initTestCase()
{
    QVERIFY2(m_platform.start(), qPrintable(m_platform.errorString()));
    // The address is in the environment before the REST manager is created and before any request
    // is built.
    qputenv("ZUV_API_URL", m_platform.apiUrl().toUtf8());
    m_rest = std::make_unique<zuv::restAPIManager>();
    m_rest->setAccessToken(fakePlatformProcess::defaultToken);
    // The context gets a plain pointer; m_rest keeps the ownership.
    m_context.services().rest = m_rest.get();
}

void tst_outgoingnumber::init()
{
    QVERIFY2(m_platform.reset(), qPrintable(m_platform.errorString()));
    // Set again after each reset. The one pattern covers both actions, force and nextcall, for any
    // id.
    QVERIFY(m_platform.setReply("POST", "/user/cid/{id}/{action}", QJsonObject{{"json", QJsonObject()}}));
}

// Switching off is expressed by the id 0 in place of the number's own. The expected paths are
// listed in sorted order, because requests() sorts what it saw before comparing.
void tst_outgoingnumber::requests_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("activate");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QStringList>("paths");

    // The two requests of activate are independent on the platform; they
    // may arrive on two connections in either order.
    QTest::newRow("activate") << "12" << true << true
                              << QStringList{"/v1/user/cid/0/nextcall", "/v1/user/cid/12/force"};
    QTest::newRow("deactivate") << "12" << true << false
                                << QStringList{"/v1/user/cid/0/force", "/v1/user/cid/0/nextcall"};
    QTest::newRow("next call") << "12" << false << true << QStringList{"/v1/user/cid/12/nextcall"};
    QTest::newRow("no next call") << "12" << false << false << QStringList{"/v1/user/cid/0/nextcall"};
    // The slashes, question mark, equals sign and hash must arrive percent-encoded: "7/.." becomes
    // "7%2F..", so the dots stay inside the id's segment and can't lead to another path.
    QTest::newRow("id with path characters")
        << "7/../../admin?x=1#" << false << true << QStringList{"/v1/user/cid/7%2F..%2F..%2Fadmin%3Fx%3D1%23/nextcall"};
}

void tst_outgoingnumber::requests()
{
    QFETCH(QString, id);
    QFETCH(bool, activate);
    QFETCH(bool, yes);
    QFETCH(QStringList, paths);

    zuv::outgoingNumber number(&m_context);
    number.setId(id);
    if (activate)
        number.activate(yes);
    else
        number.nextCall(yes);

    QJsonArray seen;
    // Each poll fetches the list anew into seen, so the loop below works on the same snapshot
    // whose size matched.
    QTRY_COMPARE((seen = m_platform.requests()).size(), paths.size());
    QStringList seenPaths;
    for (const QJsonValue& request : seen) {
        QCOMPARE(request["method"].toString(), QString("POST"));
        // The path carries everything; the body stays empty.
        QCOMPARE(request["body"].toString(), QString());
        QCOMPARE(request["status"].toInt(), 200);
        seenPaths << request["path"].toString();
    }
    std::sort(seenPaths.begin(), seenPaths.end());
    QCOMPARE(seenPaths, paths);
}

// A number built without a context has no REST manager to send through: activate() must log that
// and return without a request.
void tst_outgoingnumber::withoutNetworkManagerNothingIsSent()
{
    zuv::outgoingNumber number;
    number.setId("12");
    // Created before the call so that it catches the line logged by it.
    logTail log;
    number.activate(true);
    QVERIFY(log.text().contains("caller id request without a network manager"));
    // Gives anything queued by activate() a turn before the requests are counted.
    QCoreApplication::processEvents();
    QCOMPARE(m_platform.requests().size(), 0);
}

QTEST_MAIN(tst_outgoingnumber)
#include "tst_outgoingnumber.moc"
