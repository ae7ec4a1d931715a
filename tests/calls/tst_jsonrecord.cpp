// The shared readers of platform records: what each takes, what it refuses
// with a warning, and that a malformed key warns once per class however many
// records carry it, without its value.
#include "calls/jsonrecord.h"
#include "tests/support/logtail.h"

#include <QJsonArray>
#include <QTest>
#include <QTimer>

#include <thread>
#include <vector>

namespace {

// readers() stores the value under this name and field() reads it back, while the expected warning
// spells it out as "key: ".
const char* const key = "key";

// The reader's field when the record has the key; no value when it lacks it.
template <typename T>
QVariant field(const zuv::jsonRecord& record, bool (zuv::jsonRecord::*read)(const char*, T&) const)
{
    // The reader's return value tells only whether the key was there. A malformed value still
    // returns true and leaves the reader's default in place: for an int that is -1, not the 0 this
    // line starts with.
    T value{};
    return (record.*read)(key, value) ? QVariant::fromValue(value) : QVariant();
}

// T is deduced from the reader's signature, so each name needs only its member pointer. A name
// that matches none of the tests falls through to the date-time reader, so a misspelt one in a
// data row is read as a date.
QVariant readWith(const QString& reader, const zuv::jsonRecord& record)
{
    if (reader == "text")
        return field(record, &zuv::jsonRecord::readText);
    if (reader == "verbatim")
        return field(record, &zuv::jsonRecord::readVerbatim);
    if (reader == "int")
        return field(record, &zuv::jsonRecord::readInt);
    if (reader == "bool")
        return field(record, &zuv::jsonRecord::readBool);
    if (reader == "flag")
        return field(record, &zuv::jsonRecord::readFlag);
    return field(record, &zuv::jsonRecord::readDateTime);
}

} // namespace

// Covers single reads through a table of values, then the once-per-class rule for malformed and
// for missing keys. That rule rests on a memory shared by all records, which init() clears.
class tst_jsonrecord : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void readers_data();
    void readers();
    void malformedKeyWarnsOncePerClass();
    void missingKeysWarnOncePerClass();
};

void tst_jsonrecord::init()
{
    // The rows of readers() all use the same class and key, so without this only the first
    // malformed row would log its warning.
    zuv::jsonRecord::forgetReports();
}

// An expected value of QVariant() means that the reader reported the key as absent; the warning
// column holds the JSON type named in the log, or nothing for a silent read.
void tst_jsonrecord::readers_data()
{
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QVariant>("expected");
    QTest::addColumn<QString>("warning");

    const QDateTime noon(QDate(2026, 12, 17), QTime(12, 0), Qt::UTC);
    // Inserting an undefined value into a QJsonObject leaves the key out, so this stands for a
    // record without the key, unlike null, which is stored.
    const QJsonValue absent(QJsonValue::Undefined);
    const QJsonValue null(QJsonValue::Null);

    QTest::newRow("text: a string, percent-decoded") << "text" << QJsonValue("Ada%20Lind") << QVariant("Ada Lind")
                                                     << "";
    // The fraction is cut off towards zero, so -12.7 gives -12 and not -13.
    QTest::newRow("text: a number as its whole part") << "text" << QJsonValue(-12.7) << QVariant("-12") << "";
    QTest::newRow("text: null") << "text" << null << QVariant(QString()) << "";
    QTest::newRow("text: a boolean") << "text" << QJsonValue(true) << QVariant(QString()) << "boolean";
    QTest::newRow("text: an array") << "text" << QJsonValue(QJsonArray{"x"}) << QVariant(QString()) << "array";
    QTest::newRow("text: absent") << "text" << absent << QVariant() << "";

    QTest::newRow("verbatim: a string as it stands") << "verbatim" << QJsonValue("a%2Fb+c") << QVariant("a%2Fb+c")
                                                     << "";
    QTest::newRow("verbatim: null") << "verbatim" << null << QVariant(QString()) << "";
    QTest::newRow("verbatim: a number") << "verbatim" << QJsonValue(42) << QVariant(QString()) << "number";
    QTest::newRow("verbatim: an object") << "verbatim" << QJsonValue(QJsonObject{}) << QVariant(QString())
                                         << "object";
    QTest::newRow("verbatim: absent") << "verbatim" << absent << QVariant() << "";

    QTest::newRow("int: a whole number") << "int" << QJsonValue(7) << QVariant(7) << "";
    QTest::newRow("int: a decimal string") << "int" << QJsonValue("42") << QVariant(42) << "";
    // A sent -1 and the default for an unreadable number look the same to the caller; only the
    // warning tells them apart.
    QTest::newRow("int: -1 as sent") << "int" << QJsonValue(-1) << QVariant(-1) << "";
    QTest::newRow("int: a fraction") << "int" << QJsonValue(1.5) << QVariant(-1) << "number";
    // 3e9 is above 2147483647, the largest 32-bit int, so it is refused instead of wrapping round.
    QTest::newRow("int: beyond 32 bits") << "int" << QJsonValue(3e9) << QVariant(-1) << "number";
    QTest::newRow("int: a word") << "int" << QJsonValue("many") << QVariant(-1) << "string";
    // Null is an expected empty value for the text and date-time readers, but a reported one for
    // int and bool.
    QTest::newRow("int: null") << "int" << null << QVariant(-1) << "null";
    QTest::newRow("int: absent") << "int" << absent << QVariant() << "";

    QTest::newRow("bool: true") << "bool" << QJsonValue(true) << QVariant(true) << "";
    QTest::newRow("bool: a number") << "bool" << QJsonValue(2) << QVariant(true) << "";
    QTest::newRow("bool: zero") << "bool" << QJsonValue(0) << QVariant(false) << "";
    // For the bool reader a text such as "yes" is true, while the flag reader takes only "1" or a
    // number like 1, so that even "true" reads as false there. Swapping the two readers would
    // change results without any warning.
    QTest::newRow("bool: a word") << "bool" << QJsonValue("yes") << QVariant(true) << "";
    QTest::newRow("bool: \"0\"") << "bool" << QJsonValue("0") << QVariant(false) << "";
    QTest::newRow("bool: null") << "bool" << null << QVariant(false) << "null";
    QTest::newRow("bool: absent") << "bool" << absent << QVariant() << "";

    QTest::newRow("flag: \"1\"") << "flag" << QJsonValue("1") << QVariant(true) << "";
    QTest::newRow("flag: a word") << "flag" << QJsonValue("yes") << QVariant(false) << "";
    QTest::newRow("flag: \"true\"") << "flag" << QJsonValue("true") << QVariant(false) << "";
    QTest::newRow("flag: a number") << "flag" << QJsonValue(1) << QVariant(true) << "";
    QTest::newRow("flag: false") << "flag" << QJsonValue(false) << QVariant(false) << "";
    QTest::newRow("flag: an array") << "flag" << QJsonValue(QJsonArray{1}) << QVariant(false) << "array";
    QTest::newRow("flag: absent") << "flag" << absent << QVariant() << "";

    QTest::newRow("date-time: ISO 8601") << "dateTime" << QJsonValue("2026-12-17T12:00:00Z") << QVariant(noon)
                                         << "";
    // An empty text and null both give an invalid date-time silently; a text that is no date gives
    // the same value but is reported.
    QTest::newRow("date-time: empty") << "dateTime" << QJsonValue("") << QVariant(QDateTime()) << "";
    QTest::newRow("date-time: null") << "dateTime" << null << QVariant(QDateTime()) << "";
    QTest::newRow("date-time: a word") << "dateTime" << QJsonValue("yesterday") << QVariant(QDateTime())
                                       << "string";
    QTest::newRow("date-time: a number") << "dateTime" << QJsonValue(1766000000) << QVariant(QDateTime())
                                         << "number";
    QTest::newRow("date-time: absent") << "dateTime" << absent << QVariant() << "";
}

void tst_jsonrecord::readers()
{
    QFETCH(QString, reader);
    QFETCH(QJsonValue, value);
    QFETCH(QVariant, expected);
    QFETCH(QString, warning);

    // Opened before the read so that it catches the warning logged during it.
    logTail log;
    QJsonObject object{{"other", 1}};
    object.insert(key, value);
    QCOMPARE(readWith(reader, zuv::jsonRecord(object, QObject::staticMetaObject)), expected);
    const QByteArray text = log.text();
    // Checked in both directions: a silent row fails if anything is reported as unreadable, and a
    // malformed one fails if nothing is.
    QCOMPARE(text.contains("unreadable value"), !warning.isEmpty());
    if (!warning.isEmpty())
        QVERIFY2(text.contains("class QObject\x1f unreadable value\x1f key: " + warning.toLatin1()), text.constData());
}

// A long list of alike bad records, read on several threads, logs each key
// once per class; another class still warns for itself.
void tst_jsonrecord::malformedKeyWarnsOncePerClass()
{
    // Both values contain "Ada Lind", so a log line that quoted a value instead of its type would
    // be caught by the last check.
    const QJsonObject bad{{"count", QJsonArray{"Ada Lind"}}, {"name", QJsonObject{{"first", "Ada Lind"}}}};
    // Each call builds its own record from the shared object, which is only read, so what the
    // threads compete for is the memory of keys already reported.
    const auto readBad = [&bad](const QMetaObject& ownerClass) {
        const zuv::jsonRecord record(bad, ownerClass);
        int count = 0;
        QString name;
        record.readInt("count", count);
        record.readText("name", name);
    };

    logTail log;
    // Four threads with 1250 records of two bad keys make 10000 bad reads, which must end in two
    // log lines for QObject.
    std::vector<std::thread> readers;
    for (int thread = 0; thread < 4; ++thread) {
        readers.emplace_back([&readBad] {
            for (int row = 0; row < 1250; ++row)
                readBad(QObject::staticMetaObject);
        });
    }
    // The threads use readBad and bad by reference, so they have to finish before this function
    // leaves; joining also makes sure that their warnings are logged before the text is read.
    for (std::thread& reader : readers)
        reader.join();
    readBad(QTimer::staticMetaObject);

    const QByteArray text = log.text();
    // Two keys for each of two classes. The total rules out duplicates under any other wording,
    // while the loop below checks that each pairing occurs exactly once.
    QCOMPARE(text.count("unreadable value"), qsizetype(4));
    for (const QByteArray owner : {"QObject", "QTimer"}) {
        const QByteArray line = "class " + owner + "\x1f unreadable value\x1f ";
        QCOMPARE(text.count(line + "count: array"), qsizetype(1));
        QCOMPARE(text.count(line + "name: object"), qsizetype(1));
    }
    QVERIFY2(!text.contains("Ada"), text.constData());
}

// Keys a record lacks are named once per class; a record that lacks one
// more names only that one.
void tst_jsonrecord::missingKeysWarnOncePerClass()
{
    logTail log;
    for (int row = 0; row < 1000; ++row)
        zuv::jsonRecord(QJsonObject{{"id", row}}, QObject::staticMetaObject).require({"id", "name", "kind"});
    // This record lacks "id", "kind" and "extra", but "kind" was already reported by the loop
    // above, so only "id, extra" is named.
    zuv::jsonRecord(QJsonObject{{"name", "Ada"}}, QObject::staticMetaObject).require({"id", "name", "kind", "extra"});

    const QByteArray text = log.text();
    // One line for the thousand alike records and one for the last; the keys within a line follow
    // the order given to require().
    QCOMPARE(text.count("missing keys"), qsizetype(2));
    QVERIFY2(text.contains("class QObject\x1f missing keys\x1f name, kind"), text.constData());
    QVERIFY2(text.contains("class QObject\x1f missing keys\x1f id, extra"), text.constData());
}

QTEST_GUILESS_MAIN(tst_jsonrecord)
#include "tst_jsonrecord.moc"
