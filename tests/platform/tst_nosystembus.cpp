// Without a system bus the program runs on: it only misses suspends, and
// says so once.
#include "platform/osservices.h"
#include "tests/support/logtail.h"

#include <QTemporaryDir>
#include <QTest>

class tst_nosystembus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void oneWarningAndNeverHibernated();
};

void tst_nosystembus::oneWarningAndNeverHibernated()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + folder.filePath("no-bus-here").toUtf8());

    logTail log;
    zuv::osServices services;
    QVERIFY(!services.hibernated());
    const QByteArray text = log.text();
    QCOMPARE(text.count("\x1e\n"), 1);
    QVERIFY2(text.contains("\x1f 1\x1f ") && text.contains("class zuv::powerEvents\x1f suspend and resume are not "
                                                           "followed: no system bus\x1f "),
             text.constData());
}

QTEST_MAIN(tst_nosystembus)
#include "tst_nosystembus.moc"
