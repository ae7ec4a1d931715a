// The proxy reachability test against a local listener, a closed port and a
// name that does not resolve.
#include "backend/proxy.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <memory>

class tst_proxytest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listeningProxy();
    void closedPort();
    void unknownHost();
    void testsAtTheSameTime();

private:
    static quint16 closedPortNumber();
    // Waits until every probe socket of the subject is gone; each goes after its outcome.
    static bool probesGone(const zuv::proxy& subject);
};

// All spies are connected before the first wait, because several probes may go while one is waited
// for. A spy that already has its signal is skipped, since wait() would look for another one and
// time out. With no probe left, the result is true.
bool tst_proxytest::probesGone(const zuv::proxy& subject)
{
    const QList<QTcpSocket*> probes = subject.findChildren<QTcpSocket*>();
    QList<std::shared_ptr<QSignalSpy>> spies;
    for (QTcpSocket* probe : probes)
        spies.append(std::make_shared<QSignalSpy>(probe, &QObject::destroyed));
    for (const auto& spy : spies) {
        if (spy->isEmpty() && !spy->wait(scaledMs(5000)))
            return false;
    }
    return true;
}

// Listens on a port picked by the system, then closes it and returns its number. A result of 0
// means that listening failed.
quint16 tst_proxytest::closedPortNumber()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost))
        return 0;
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

void tst_proxytest::listeningProxy()
{
    QTcpServer listener;
    QVERIFY(listener.listen(QHostAddress::LocalHost));
    QSignalSpy accepted(&listener, &QTcpServer::newConnection);

    zuv::proxy subject;
    QSignalSpy success(&subject, &zuv::proxy::proxyConnectionSuccess);
    QSignalSpy failed(&subject, &zuv::proxy::proxyConnectionFailed);
    subject.test("127.0.0.1", listener.serverPort());
    QVERIFY(probesGone(subject));
    // The connection may already have been accepted while probesGone() ran the event loop, hence
    // the check before the wait.
    QVERIFY(accepted.size() == 1 || accepted.wait(scaledMs(5000)));

    // The probe sends nothing and goes away; its closing is no second outcome.
    QTcpSocket* peer = listener.nextPendingConnection();
    QVERIFY(peer);
    QSignalSpy peerGone(peer, &QTcpSocket::disconnected);
    // If the peer has already disconnected, the spy missed the signal and waiting would only time
    // out.
    QVERIFY(peer->state() != QAbstractSocket::ConnectedState || peerGone.wait(scaledMs(5000)));
    QCOMPARE(peer->readAll(), QByteArray());
    QCOMPARE(success.size(), 1);
    QCOMPARE(failed.size(), 0);
}

void tst_proxytest::closedPort()
{
    const quint16 port = closedPortNumber();
    QVERIFY(port);
    zuv::proxy subject;
    QSignalSpy success(&subject, &zuv::proxy::proxyConnectionSuccess);
    QSignalSpy failed(&subject, &zuv::proxy::proxyConnectionFailed);
    subject.test("127.0.0.1", port);
    QVERIFY(probesGone(subject));
    QCOMPARE(failed.size(), 1);
    QCOMPARE(success.size(), 0);
}

void tst_proxytest::unknownHost()
{
    zuv::proxy subject;
    QSignalSpy success(&subject, &zuv::proxy::proxyConnectionSuccess);
    QSignalSpy failed(&subject, &zuv::proxy::proxyConnectionFailed);
    // The top-level domain .invalid is reserved and does not resolve. The lookup can be slow, so
    // the failure gets a longer wait of its own before probesGone() with its shorter one.
    subject.test("no-such-host.invalid", 3128);
    QVERIFY(failed.wait(scaledMs(20000)));
    QVERIFY(probesGone(subject));
    QCOMPARE(success.size(), 0);
}

void tst_proxytest::testsAtTheSameTime()
{
    QTcpServer listener;
    QVERIFY(listener.listen(QHostAddress::LocalHost));
    const quint16 closed = closedPortNumber();
    zuv::proxy subject;
    QSignalSpy success(&subject, &zuv::proxy::proxyConnectionSuccess);
    QSignalSpy failed(&subject, &zuv::proxy::proxyConnectionFailed);
    subject.test("127.0.0.1", listener.serverPort());
    subject.test("127.0.0.1", closed);
    // Reaches the same listener by name. With the first probe that makes two successes beside one
    // failure, so overlapping tests neither cancel one another nor share an outcome.
    subject.test("localhost", listener.serverPort());
    QVERIFY(probesGone(subject));
    QCOMPARE(success.size(), 2);
    QCOMPARE(failed.size(), 1);
}

QTEST_GUILESS_MAIN(tst_proxytest)
#include "tst_proxytest.moc"
