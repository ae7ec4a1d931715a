#include "platform/osservices.h"
#include "tests/support/privatebus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QSignalSpy>
#include <QTest>

namespace {

// Stands in for the desktop's StatusNotifier watcher on the session bus.
class trayWatcher : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)

public:
    explicit trayWatcher(bool host) : m_host(host) {}
    bool hostRegistered() const { return m_host; }

private:
    bool m_host;
};

} // namespace

// The tray question goes to a session bus of the test's own, where the test
// plays the desktop's watcher or leaves it out.
class tst_systemtray : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void answer_data();
    void answer();

private:
    QDBusConnection bus() const { return QDBusConnection::sessionBus(); }
};

void tst_systemtray::initTestCase()
{
    QVERIFY(bus().isConnected());
}

void tst_systemtray::cleanup()
{
    bus().unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
    bus().unregisterService(QStringLiteral("org.kde.StatusNotifierWatcher"));
}

void tst_systemtray::answer_data()
{
    QTest::addColumn<bool>("watcher");
    QTest::addColumn<bool>("host");
    QTest::addColumn<bool>("available");
    QTest::newRow("a host registered") << true << true << true;
    QTest::newRow("a watcher without host") << true << false << false;
    QTest::newRow("no watcher") << false << false << false;
}

void tst_systemtray::answer()
{
    QFETCH(bool, watcher);
    QFETCH(bool, host);
    QFETCH(bool, available);
    trayWatcher desktop(host);
    if (watcher) {
        QVERIFY(bus().registerObject(QStringLiteral("/StatusNotifierWatcher"), &desktop,
                                     QDBusConnection::ExportAllProperties));
        QVERIFY(bus().registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));
    }
    zuv::osServices services;
    // Asked without waiting: nothing is known before the answer comes.
    QCOMPARE(services.systemTrayAvailable(), false);
    QSignalSpy changed(&services, &zuv::osServices::systemTrayAvailableChanged);
    // A round trip to whoever answers the question, sent after it: the
    // question's answer has come by then.
    const QString answerer = watcher ? QStringLiteral("org.kde.StatusNotifierWatcher") : QStringLiteral("org.freedesktop.DBus");
    QDBusMessage ping = QDBusMessage::createMethodCall(answerer, QStringLiteral("/"),
                                                       QStringLiteral("org.freedesktop.DBus.Peer"),
                                                       QStringLiteral("Ping"));
    QDBusPendingCallWatcher pong(bus().asyncCall(ping));
    QSignalSpy ponged(&pong, &QDBusPendingCallWatcher::finished);
    QVERIFY(ponged.wait(scaledMs(5000)));
    QTRY_COMPARE(services.systemTrayAvailable(), available);
    QCOMPARE(changed.count(), available ? 1 : 0);
}

int main(int argc, char** argv)
{
    privateBus session;
    if (!session.startAsSessionBus())
        return 1;
    QCoreApplication app(argc, argv);
    tst_systemtray test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_systemtray.moc"
