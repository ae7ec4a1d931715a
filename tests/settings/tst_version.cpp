/*
 * Checks how a release is read from JSON, which download it takes from the list of platforms, and
 * how two releases are ordered. Small helpers build the input: one makes a platform object, the
 * other turns a short text into a parsed or running release. Qt Test runs each slot once per row
 * of the table filled by its _data partner, and QFETCH finds the columns by name, so names and
 * types must agree in both. The expected values take Q_OS_LINUX as this system's tag, so they hold
 * for a Linux build.
 */
#include "settings/platform.h"
#include "settings/version.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using zuv::version;

namespace {

// Without a length the key is absent, which is a different input from a length of the wrong type:
// the rows below expect 0 for the first and -1 for the second.
QJsonObject entry(const QString& platform, const QJsonValue& length = QJsonValue::Undefined)
{
    QJsonObject object{{"platform", platform}, {"url", "https://updates.example/" + platform}, {"sha1", "ab12"}};
    if (!length.isUndefined())
        object.insert("length", length);
    return object;
}

// "2.3.0/beta" with a Linux download, "2.3.0/beta/-" without one,
// "2.2.4/stable/current" as the running build.
QSharedPointer<version> release(const QString& description)
{
    const QStringList parts = description.split('/');
    auto item = QSharedPointer<version>::create();
    // value() gives an empty string past the end, so "2.2.3/stable" passes this test and gets the
    // Linux tag below.
    if (parts.value(2) == "current") {
        item->setVersion(parts.value(0));
        item->setBranch(parts.value(1));
        item->markCurrent();
        return item;
    }
    // "-" still writes a platform entry, but one for another system, so nothing matches here.
    const QString tag = parts.value(2) == "-" ? "Q_OS_WIN32" : "Q_OS_LINUX";
    item->parseFromJSON({{"version", parts.value(0)}, {"branch", parts.value(1)}, {"platforms", QJsonArray{entry(tag, 100)}}});
    return item;
}

} // namespace

class tst_version : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void compareNumbers_data();
    void compareNumbers();
    void ordering_data();
    void ordering();
    void platformEntry_data();
    void platformEntry();
    void updateNeedsAnItem();
};

void tst_version::compareNumbers_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("lower");

    // As text "2.10" would come first, since '1' is below '9'; as numbers 9 is below 10.
    QTest::newRow("numbers, not text") << "2.9" << "2.10" << true;
    QTest::newRow("higher is not lower") << "2.10" << "2.9" << false;
    QTest::newRow("fewer parts") << "2.2" << "2.2.0" << true;
    QTest::newRow("more parts") << "2.2.0" << "2.2" << false;
    QTest::newRow("equal") << "2.2.4" << "2.2.4" << false;
    QTest::newRow("text part reads as 0") << "2.x.5" << "2.0.6" << true;
    // Read as 2, 0, 1 and so below 2.0.2; were the empty part dropped, 2.1 would be the higher
    // one.
    QTest::newRow("empty part kept") << "2..1" << "2.0.2" << true;
    QTest::newRow("empty text") << "" << "1" << true;
}

void tst_version::compareNumbers()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, lower);
    QCOMPARE(version::compareNumbers(a, b), lower);
}

void tst_version::ordering_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("aFirst");
    QTest::addColumn<bool>("bFirst");

    QTest::newRow("same branch by number") << "2.2.3/stable" << "2.2.10/stable" << true << false;
    // False both ways means unordered here, not equal, so lessThan alone cannot sort a list of
    // mixed branches.
    QTest::newRow("other branches never ordered") << "2.3.0/beta" << "2.2.4/stable" << false << false;
    // Having a download outweighs the number: 2.9.0 without one comes before 2.2.0 with one.
    QTest::newRow("no download sorts below any number") << "2.9.0/stable/-" << "2.2.0/stable" << true << false;
    QTest::newRow("both without download by number") << "2.2.0/stable/-" << "2.9.0/stable/-" << true << false;
    // The running build has no platform entry at all; markCurrent() alone lifts it above 2.9.0.
    QTest::newRow("running build counts as usable") << "2.9.0/stable/-" << "2.2.4/stable/current" << true << false;
    QTest::newRow("running build against higher") << "2.2.4/stable/current" << "2.2.5/stable" << true << false;
    QTest::newRow("equal") << "2.2.4/stable" << "2.2.4/stable" << false << false;
}

void tst_version::ordering()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, aFirst);
    QFETCH(bool, bFirst);
    const QSharedPointer<version> left = release(a);
    const QSharedPointer<version> right = release(b);
    // Asked both ways, because a single false cannot tell "higher" from "equal" or "unordered".
    QCOMPARE(version::lessThan(*left, *right), aFirst);
    QCOMPARE(version::lessThan(*right, *left), bFirst);
}

void tst_version::platformEntry_data()
{
    QTest::addColumn<QJsonArray>("platforms");
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("usable");

    QTest::newRow("this system's entry after another")
        << QJsonArray{entry("Q_OS_WIN32", 1), entry("Q_OS_LINUX", 2)} << "https://updates.example/Q_OS_LINUX" << 2
        << true;
    // The second entry differs in url and has no length, so taking the last match would show in
    // both columns.
    QTest::newRow("first matching entry wins")
        << QJsonArray{entry("Q_OS_LINUX", 3), QJsonObject{{"platform", "Q_OS_LINUX"}, {"url", "https://other"}}}
        << "https://updates.example/Q_OS_LINUX" << 3 << true;
    QTest::newRow("tag is case-sensitive") << QJsonArray{entry("q_os_linux", 1)} << "" << 0 << false;
    // A bad length does not cost the entry its use: the url is kept and the release stays usable.
    QTest::newRow("length not a number") << QJsonArray{entry("Q_OS_LINUX", "abc")}
                                         << "https://updates.example/Q_OS_LINUX" << -1 << true;
    QTest::newRow("length absent") << QJsonArray{entry("Q_OS_LINUX")} << "https://updates.example/Q_OS_LINUX" << 0
                                   << true;
    QTest::newRow("no entries") << QJsonArray{} << "" << 0 << false;
    QTest::newRow("elements not objects") << QJsonArray{1, "Q_OS_LINUX"} << "" << 0 << false;
}

void tst_version::platformEntry()
{
    QFETCH(QJsonArray, platforms);
    QFETCH(QString, url);
    QFETCH(int, length);
    QFETCH(bool, usable);
    version item;
    // Parsing succeeds even in the rows without a matching entry, so its result does not tell
    // whether there is a download; usable() does.
    QVERIFY(item.parseFromJSON({{"version", "2.3.0"}, {"branch", "beta"}, {"platforms", platforms}}));
    QCOMPARE(item.id(), "2.3.0");
    QCOMPARE(item.branch(), "beta");
    QCOMPARE(item.platformEntry().url(), url);
    QCOMPARE(item.platformEntry().length(), length);
    QCOMPARE(item.usable(), usable);
    // The id is the tag directly followed by the url, with no separator.
    if (usable)
        QCOMPARE(item.platformEntry().id(), "Q_OS_LINUX" + url);
}

void tst_version::updateNeedsAnItem()
{
    version item;
    QVERIFY(!item.update(nullptr));
    // A freshly made item without any data is accepted; only the null pointer is refused.
    QVERIFY(item.update(QSharedPointer<version>::create()));
    zuv::platform entry;
    QVERIFY(!entry.update(nullptr));
}

QTEST_GUILESS_MAIN(tst_version)
#include "tst_version.moc"
