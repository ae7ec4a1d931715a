// One call recording read from platform records: every key, absent and
// wrongly typed keys, the remote party from the directory with its
// fallbacks to the sent name and the number, and the busy flag.
#include "messaging/recording.h"
#include "tests/messaging/testmessagingcontext.h"

#include <QLocale>
#include <QSignalSpy>
#include <QTest>

namespace {

// The base record that the rows vary. It carries no directory id, so the name falls back to the
// sent one, and its id is a number although the item gives it back as the text "77".
QJsonObject full()
{
    return {{"id", 77},
            {"pbx_cdr_id", "cdr-9"},
            {"added", "2026-03-04T10:15:00"},
            {"direction", "in"},
            {"duration", 65},
            {"remote_name", "Sent Name"},
            {"remote_callerid", "+46701234567"}};
}

// Works on its own copy of the record. A key already there gets the new value and a new key is
// added, so {"duration", "12"} replaces 65 and leaves the other keys alone.
QJsonObject with(QJsonObject object, const QJsonObject& changes)
{
    for (auto change = changes.begin(); change != changes.end(); ++change)
        object.insert(change.key(), change.value());
    return object;
}

} // namespace

// Feeds JSON records straight to a recording and checks what it derives from them, with no
// platform or event channel. Each test function and each data row gets a new context from init(),
// so the directory is the same for all of them.
class tst_recording : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void records_data();
    void records();
    void absentKeysKeepValues();
    void updateAndBusyFlag();

private:
    std::unique_ptr<testMessagingContext> m_context;
};

void tst_recording::initTestCase()
{
    // The expected section names spell day and month in English, so the locale is fixed here and
    // not taken from the machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void tst_recording::init()
{
    m_context = std::make_unique<testMessagingContext>();
    // Directory ids are the platform's number with a suffix for its kind: a record's
    // remote_pbx_user_id 1002 is found as "1002_user", a remote_pbx_contact_id 5 as "5_contact".
    m_context->addContact("1002_user", "1002", "Alice", "Andersson");
    m_context->addContact("5_contact", "5", "Erik", "Ek");
    // Has no name at all, for the rows where the party is found but cannot supply one.
    m_context->addContact("1009_user", "1009", "");
}

void tst_recording::records_data()
{
    QTest::addColumn<QJsonObject>("record");
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("duration");
    QTest::addColumn<QString>("remoteName");
    QTest::addColumn<bool>("containsRemoteName");
    QTest::addColumn<QString>("contactId");
    QTest::addColumn<QString>("sectionName");

    // The section of the base record's "added", 2026-03-04T10:15:00; the time of day plays no part
    // in it.
    const QString day("Wed March 4 2026");
    QTest::newRow("all keys, no party") << full() << "77" << 65 << "Sent Name" << true << "" << day;
    // Here the user id is a number, in the next row text; both must find the same entry.
    QTest::newRow("user in the directory")
        << with(full(), {{"remote_pbx_user_id", 1002}}) << "77" << 65 << "Alice Andersson" << true << "1002_user"
        << day;
    QTest::newRow("user wins over contact")
        << with(full(), {{"remote_pbx_user_id", "1002"}, {"remote_pbx_contact_id", "5"}}) << "77" << 65
        << "Alice Andersson" << true << "1002_user" << day;
    QTest::newRow("contact in the directory")
        << with(full(), {{"remote_pbx_contact_id", "5"}}) << "77" << 65 << "Erik Ek" << true << "5_contact" << day;
    // No entry matches 4040, so there is no contact item and its id is expected empty.
    QTest::newRow("unknown user: sent name")
        << with(full(), {{"remote_pbx_user_id", "4040"}}) << "77" << 65 << "Sent Name" << true << "" << day;
    // The entry stays linked as the contact even though the shown name comes from the record.
    QTest::newRow("nameless entry: sent name")
        << with(full(), {{"remote_pbx_user_id", "1009"}}) << "77" << 65 << "Sent Name" << true << "1009_user" << day;
    // "Missing" in any case counts as no name, as does an empty one. The number is then shown, and
    // containsRemoteName() is false although remoteName() is not empty.
    QTest::newRow("nameless entry, Missing: number")
        << with(full(), {{"remote_pbx_user_id", "1009"}, {"remote_name", "Missing"}}) << "77" << 65 << "+46701234567"
        << false << "1009_user" << day;
    QTest::newRow("missing, lower case")
        << with(full(), {{"remote_name", "missing"}}) << "77" << 65 << "+46701234567" << false << "" << day;
    QTest::newRow("MISSING, upper case")
        << with(full(), {{"remote_name", "MISSING"}}) << "77" << 65 << "+46701234567" << false << "" << day;
    QTest::newRow("empty name") << with(full(), {{"remote_name", ""}}) << "77" << 65 << "+46701234567" << false << ""
                                << day;
    QTest::newRow("known contact beats Missing")
        << with(full(), {{"remote_pbx_user_id", "1002"}, {"remote_name", "Missing"}}) << "77" << 65
        << "Alice Andersson" << true << "1002_user" << day;
    QTest::newRow("duration as text") << with(full(), {{"duration", "12"}}) << "77" << 12 << "Sent Name" << true << ""
                                      << day;
    // A duration that is present but unreadable becomes -1, which keeps it apart from 0, the value
    // of an item that was never given one.
    QTest::newRow("duration not a number")
        << with(full(), {{"duration", "long"}}) << "77" << -1 << "Sent Name" << true << "" << day;
    QTest::newRow("duration null") << with(full(), {{"duration", QJsonValue()}}) << "77" << -1 << "Sent Name" << true
                                   << "" << day;
    // A fraction is not cut down to 1 but treated as unreadable.
    QTest::newRow("duration fraction")
        << with(full(), {{"duration", 1.5}}) << "77" << -1 << "Sent Name" << true << "" << day;
    QTest::newRow("bad date: no section")
        << with(full(), {{"added", "yesterday"}}) << "77" << 65 << "Sent Name" << true << "" << "";
    QTest::newRow("date as number: no section")
        << with(full(), {{"added", 5}}) << "77" << 65 << "Sent Name" << true << "" << "";
    // An empty record still parses with success and leaves the starting values, so the duration is
    // 0 and not -1.
    QTest::newRow("empty record") << QJsonObject() << "" << 0 << "" << false << "" << "";
}

void tst_recording::records()
{
    QFETCH(QJsonObject, record);
    zuv::recording item(*m_context);
    QVERIFY(item.parseFromJSON(record));
    QTEST(item.id(), "id");
    QTEST(item.duration(), "duration");
    QTEST(item.remoteName(), "remoteName");
    QTEST(item.containsRemoteName(), "containsRemoteName");
    // The contact item is null when no entry matches, which the data rows write as an empty id.
    QTEST(item.contactItem() ? item.contactItem()->id() : QString(), "contactId");
    QTEST(item.sectionName(), "sectionName");
    // The notice names the party when there is a name, else the number.
    QCOMPARE(item.notificationText(), item.containsRemoteName() ? item.remoteName() : item.remoteCallerId());
}

void tst_recording::absentKeysKeepValues()
{
    zuv::recording item(*m_context);
    item.parseFromJSON(with(full(), {{"remote_pbx_user_id", "1002"}}));
    // The second record holds one key only. Everything else must survive from the first, including
    // the name found through a user id that this record no longer carries.
    item.parseFromJSON({{"direction", "out"}});
    QCOMPARE(item.id(), QString("77"));
    QCOMPARE(item.cdrId(), QString("cdr-9"));
    QCOMPARE(item.remoteCallerId(), QString("+46701234567"));
    QCOMPARE(item.direction(), QString("out"));
    QCOMPARE(item.duration(), 65);
    // The record's time has no offset, so it is compared as local time.
    QCOMPARE(item.added(), QDateTime(QDate(2026, 3, 4), QTime(10, 15)));
    QCOMPARE(item.remoteName(), QString("Alice Andersson"));
}

void tst_recording::updateAndBusyFlag()
{
    zuv::recording item(*m_context);
    QSignalSpy changed(&item, &zuv::listItem::dataChanged);
    // A different recording is accepted and signalled once, while the empty pointer below is
    // refused without a signal.
    QVERIFY(item.update(QSharedPointer<zuv::recording>::create(*m_context)));
    QCOMPARE(changed.count(), 1);
    QVERIFY(!item.update({}));
    QCOMPARE(changed.count(), 1);

    item.setDownloading(true);
    // Setting the same value again must not signal. From 1 after the update, the count goes to 2
    // on the first true, stays there on the second, and reaches 3 on false.
    item.setDownloading(true);
    QVERIFY(item.downloading());
    item.setDownloading(false);
    QCOMPARE(changed.count(), 3);
}

// Runs on a plain QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(tst_recording)
#include "tst_recording.moc"
