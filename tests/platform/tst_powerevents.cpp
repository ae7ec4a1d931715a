// Suspend and resume as logind announces them on the system bus: the
// desktop services follow logind's PrepareForSleep, and only logind's.
#include "platform/osservices.h"
#include "tests/platform/fakelogindprocess.h"
#include "tests/support/privatebus.h"

#include <QSignalSpy>
#include <QTest>

using logindSender = fakeLogindProcess::sender;

class tst_powerevents : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void suspendAndResume();
    void repeatsChangeNothing();
    void othersAreNotLogind_data();
    void othersAreNotLogind();

private:
    // Members are destroyed in reverse order, so m_logind goes before the bus it was started on.
    privateBus m_bus;
    fakeLogindProcess m_logind;
};

void tst_powerevents::initTestCase()
{
    QVERIFY2(m_bus.start(), qPrintable(m_bus.errorString()));
    // Must come before a test makes its first services: Qt opens the shared system bus connection
    // once, and the address is read from the environment then.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", m_bus.address().toUtf8());
    QVERIFY2(m_logind.start(m_bus.address()), qPrintable(m_logind.errorString()));
}

void tst_powerevents::suspendAndResume()
{
    zuv::osServices services;
    QSignalSpy changed(&services, &zuv::osServices::hibernatedChanged);
    QVERIFY(!services.hibernated());

    QVERIFY(m_logind.prepareForSleep(true));
    // wait() runs the event loop and counts only what is emitted while it runs, so it has to
    // follow the announcement directly.
    QVERIFY(changed.wait(scaledMs(10000)));
    QVERIFY(services.hibernated());

    QVERIFY(m_logind.prepareForSleep(false));
    QVERIFY(changed.wait(scaledMs(10000)));
    QVERIFY(!services.hibernated());
    QCOMPARE(changed.size(), 2);
}

// A resume without a suspend, or a second suspend, is no change.
void tst_powerevents::repeatsChangeNothing()
{
    zuv::osServices services;
    QSignalSpy changed(&services, &zuv::osServices::hibernatedChanged);

    QVERIFY(m_logind.prepareForSleep(false));
    QVERIFY(fakeLogindProcess::settle());
    // A signal that must not come cannot be waited for, so settle() stands between the
    // announcement and this count.
    QCOMPARE(changed.size(), 0);

    QVERIFY(m_logind.prepareForSleep(true));
    QVERIFY(m_logind.prepareForSleep(true));
    QVERIFY(fakeLogindProcess::settle());
    QVERIFY(services.hibernated());
    QCOMPARE(changed.size(), 1);
}

void tst_powerevents::othersAreNotLogind_data()
{
    QTest::addColumn<logindSender>("from");
    QTest::newRow("a client without logind's name") << logindSender::stranger;
    QTest::newRow("logind, from another object") << logindSender::elsewhere;
}

void tst_powerevents::othersAreNotLogind()
{
    QFETCH(logindSender, from);
    // New services start out not hibernated, although the test before this one ended on an
    // announced sleep.
    zuv::osServices services;
    QSignalSpy changed(&services, &zuv::osServices::hibernatedChanged);

    QVERIFY(m_logind.prepareForSleep(true, from));
    QVERIFY(fakeLogindProcess::settle());
    // Zero alone proves little, since services deaf to the bus would pass too. The announcement
    // from logind at the end shows that they were listening.
    QCOMPARE(changed.size(), 0);
    QVERIFY(!services.hibernated());

    // The same bus, from logind itself, counts.
    QVERIFY(m_logind.prepareForSleep(true));
    QVERIFY(changed.wait(scaledMs(10000)));
    QVERIFY(services.hibernated());
}

QTEST_MAIN(tst_powerevents)
#include "tst_powerevents.moc"
