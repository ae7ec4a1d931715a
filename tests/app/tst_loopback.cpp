#include "base/loopback.h"

#include <QTest>

using zuv::loopback;

class tst_loopback : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hosts_data();
    void hosts();
    void addresses_data();
    void addresses();
};

void tst_loopback::hosts_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("expected");

    QTest::newRow("localhost") << "localhost" << true;
    QTest::newRow("capitals") << "LOCALHOST" << true;
    QTest::newRow("mixed case") << "LocalHost" << true;
    QTest::newRow("127.0.0.1") << "127.0.0.1" << true;
    QTest::newRow("elsewhere in 127/8") << "127.1.2.3" << true;
    QTest::newRow("::1") << "::1" << true;
    QTest::newRow("::1 written out") << "0:0:0:0:0:0:0:1" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("a name") << "example.com" << false;
    QTest::newRow("localhost as a subdomain") << "localhost.example.com" << false;
    QTest::newRow("localhost inside a name") << "evil-localhost" << false;
    QTest::newRow("127.0.0.1 as a subdomain") << "127.0.0.1.example.com" << false;
    QTest::newRow("private address") << "10.0.0.1" << false;
    QTest::newRow("any address") << "0.0.0.0" << false;
    QTest::newRow("::") << "::" << false;
}

void tst_loopback::hosts()
{
    QFETCH(QString, host);
    QFETCH(bool, expected);
    QCOMPARE(loopback::isLoopbackHost(host), expected);
}

void tst_loopback::addresses_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("web");
    QTest::addColumn<bool>("socket");

    QTest::newRow("https anywhere") << "https://updates.example/v1" << true << false;
    QTest::newRow("http elsewhere") << "http://updates.example/v1" << false << false;
    QTest::newRow("http to localhost in capitals") << "HTTP://LOCALHOST:8080/v1" << true << false;
    QTest::newRow("http to 127.0.0.1") << "http://127.0.0.1:9/v1" << true << false;
    QTest::newRow("http to ::1") << "http://[::1]:9/v1" << true << false;
    QTest::newRow("http with a user to localhost") << "http://key@localhost/1" << true << false;
    QTest::newRow("http to a private address") << "http://192.168.1.10/v1" << false << false;
    QTest::newRow("wss anywhere") << "wss://events.example" << false << true;
    QTest::newRow("ws elsewhere") << "ws://events.example" << false << false;
    QTest::newRow("ws to localhost") << "ws://localhost:8081" << false << true;
    QTest::newRow("ftp to localhost") << "ftp://localhost/p.deb" << false << false;
    QTest::newRow("file") << "file:///etc/passwd" << false << false;
    QTest::newRow("no host") << "https:///v1" << false << false;
    QTest::newRow("no scheme") << "localhost:8080" << false << false;
    QTest::newRow("empty") << "" << false << false;
}

// Each transport takes its own secure scheme anywhere and its plain one only here.
void tst_loopback::addresses()
{
    QFETCH(QString, url);
    QFETCH(bool, web);
    QFETCH(bool, socket);
    QCOMPARE(loopback::securedOrLoopback(QUrl(url)), web);
    QCOMPARE(loopback::securedOrLoopback(QUrl(url), loopback::transport::socket), socket);
}

QTEST_GUILESS_MAIN(tst_loopback)
#include "tst_loopback.moc"
