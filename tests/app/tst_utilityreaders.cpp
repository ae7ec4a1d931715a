/*
 * Pins down how the readers in utility turn loosely typed input into definite values: JSON values
 * into text, booleans, numbers and times, and plain text into dates and percent-encoded bytes.
 * Each test runs once per row of the table filled by its _data function, and the tests share no
 * state, so rows can be added on their own. Input that does not fit must give a fixed answer, such
 * as the caller's default, an empty text or an invalid date. The readers differ in how strict they
 * are, and the tables hold these differences in place.
 */
#include "base/utility.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <limits>

using zuv::utility;

class tst_utilityreaders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parseString_data();
    void parseString();
    void keyedReaders_data();
    void keyedReaders();
    void parseBool_data();
    void parseBool();
    void parseFlag_data();
    void parseFlag();
    void parseInt_data();
    void parseInt();
    void parseDouble_data();
    void parseDouble();
    void parseDateTime_data();
    void parseDateTime();
    void parseDate_data();
    void parseDate();
    void calendarSteps_data();
    void calendarSteps();
    void escape_data();
    void escape();
    void unescape_data();
    void unescape();
};

void tst_utilityreaders::parseString_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("expected");
    // Needed because QCOMPARE takes a null and an empty string as equal. Only the JSON null row
    // claims a null string; false in this column asserts nothing.
    QTest::addColumn<bool>("expectNull");

    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << QString() << true;
    QTest::newRow("whole number") << QJsonValue(42) << "42" << false;
    // Fractions are cut, not rounded, so 42.7 gives 42 and, further down, -12.9 gives -12.
    QTest::newRow("fraction truncated") << QJsonValue(42.7) << "42" << false;
    QTest::newRow("negative whole keeps sign") << QJsonValue(-1) << "-1" << false;
    QTest::newRow("negative fraction toward zero") << QJsonValue(-12.9) << "-12" << false;
    // Cutting -0.5 leaves a negative zero, which must be printed without its sign.
    QTest::newRow("small negative fraction") << QJsonValue(-0.5) << "0" << false;
    // 1e20 does not fit a 64-bit integer, whose limit is about 9.2e18, and it must still be
    // written out in full digits, without an exponent.
    QTest::newRow("beyond 64 bits") << QJsonValue(1e20) << "100000000000000000000" << false;
    QTest::newRow("not a number") << QJsonValue(qQNaN()) << "" << false;
    QTest::newRow("bool") << QJsonValue(true) << "" << false;
    QTest::newRow("array") << QJsonValue(QJsonArray{1}) << "" << false;
    QTest::newRow("object") << QJsonValue(QJsonObject{{"a", 1}}) << "" << false;
    QTest::newRow("undefined") << QJsonValue(QJsonValue::Undefined) << "" << false;
    // The two encoded bytes form one character, so decoding has to finish on bytes before they are
    // read as UTF-8.
    QTest::newRow("percent-encoded") << QJsonValue("caf%C3%A9") << QString::fromUtf8("café") << false;
    QTest::newRow("encoded letter") << QJsonValue("%41") << "A" << false;
    // A plus is a blank only in form encoding, which is not used here.
    QTest::newRow("plus stays") << QJsonValue("a+b") << "a+b" << false;
    // A percent sign without two hex digits after it is ordinary text and stays.
    QTest::newRow("trailing percent") << QJsonValue("100%") << "100%" << false;
    QTest::newRow("percent before blank") << QJsonValue("100% sure") << "100% sure" << false;
    QTest::newRow("percent before non-hex") << QJsonValue("%zz%4") << "%zz%4" << false;
    QTest::newRow("plain text") << QJsonValue(QString::fromUtf8("Åsa Öberg")) << QString::fromUtf8("Åsa Öberg")
                                << false;
    // This character takes two UTF-16 units, which must stay together on the way through.
    QTest::newRow("beyond the basic plane") << QJsonValue(QString::fromUtf8("a\U0001F600b"))
                                            << QString::fromUtf8("a\U0001F600b") << false;
    // Read through UTF-8, as every text is: the lone half is replaced.
    const QString lone = QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b");
    // The expected text takes the same trip through UTF-8, so the row does not depend on how Qt
    // spells the replacement.
    QTest::newRow("lone surrogate") << QJsonValue(lone) << QString::fromUtf8(lone.toUtf8()) << false;
}

void tst_utilityreaders::parseString()
{
    QFETCH(QJsonValue, value);
    QFETCH(QString, expected);
    QFETCH(bool, expectNull);

    const QString text = utility::parseString(value);
    QCOMPARE(text, expected);
    if (expectNull)
        QVERIFY(text.isNull());
}

void tst_utilityreaders::keyedReaders_data()
{
    // Each row holds a whole object, since a missing key and a key with a null value must be told
    // apart.
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("textIsNull");
    QTest::addColumn<QString>("intText");

    // Default "dflt" for both readers; key "k".
    QTest::newRow("missing key") << QByteArray("{\"other\":1}") << "dflt" << false << "dflt";
    // The key is there, so neither reader uses "dflt": the text reader gives a null string, the
    // number reader -1.
    QTest::newRow("present null") << QByteArray("{\"k\":null}") << QString() << true << "-1";
    QTest::newRow("string") << QByteArray("{\"k\":\"a%20b\"}") << "a b" << false << "-1";
    QTest::newRow("numeric string") << QByteArray("{\"k\":\"17\"}") << "17" << false << "17";
    // Where the value is no whole number the second reader answers "-1", not the default, which is
    // kept for a missing key.
    QTest::newRow("non-numeric string") << QByteArray("{\"k\":\"x\"}") << "x" << false << "-1";
    QTest::newRow("whole number") << QByteArray("{\"k\":-8}") << "-8" << false << "-8";
    // The two readers part here: as text 2.5 is cut to 2, as a number it is refused.
    QTest::newRow("fraction") << QByteArray("{\"k\":2.5}") << "2" << false << "-1";
    QTest::newRow("bool") << QByteArray("{\"k\":true}") << "" << false << "-1";
}

void tst_utilityreaders::keyedReaders()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, text);
    QFETCH(bool, textIsNull);
    QFETCH(QString, intText);

    // Malformed JSON in a row would give an empty object and so behave like a missing key.
    const QJsonObject object = QJsonDocument::fromJson(json).object();
    const QString read = utility::parseStringOrDefault(object, "k", "dflt");
    QCOMPARE(read, text);
    if (textIsNull)
        QVERIFY(read.isNull());
    QCOMPARE(utility::parseStringFromIntOrDefault(object, "k", "dflt"), intText);
    // The form without a default shows its own fallback only when the key is missing, and only
    // emptiness is asked of it.
    if (!object.contains("k"))
        QVERIFY(utility::parseStringOrDefault(object, "k").isEmpty());
}

void tst_utilityreaders::parseBool_data()
{
    // Wherever the value itself decides the result, the row's default is the opposite of what is
    // expected, so a reader that merely returned the default would fail.
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<bool>("defaultValue");
    QTest::addColumn<bool>("expected");

    // A string is false only when it is empty or exactly "0"; the word itself is not read, so even
    // "false" counts as true.
    QTest::newRow("string false is true") << QJsonValue("false") << false << true;
    QTest::newRow("string no is true") << QJsonValue("no") << false << true;
    QTest::newRow("string 0") << QJsonValue("0") << true << false;
    QTest::newRow("empty string") << QJsonValue("") << true << false;
    // Compared as text, not by its number: "00" differs from "0" and is therefore true.
    QTest::newRow("string 00") << QJsonValue("00") << false << true;
    QTest::newRow("number 2") << QJsonValue(2) << false << true;
    QTest::newRow("number 0") << QJsonValue(0) << true << false;
    // Must not be cut to a whole number first, since 0.1 would then become 0 and read as false.
    QTest::newRow("fraction") << QJsonValue(0.1) << false << true;
    QTest::newRow("bool true") << QJsonValue(true) << false << true;
    QTest::newRow("bool false") << QJsonValue(false) << true << false;
    // Null takes the default. It is tested with both defaults, since one alone would also pass
    // with a fixed answer; undefined, arrays and objects take the default as well.
    QTest::newRow("null, default true") << QJsonValue(QJsonValue::Null) << true << true;
    QTest::newRow("null, default false") << QJsonValue(QJsonValue::Null) << false << false;
    QTest::newRow("undefined") << QJsonValue(QJsonValue::Undefined) << true << true;
    QTest::newRow("array") << QJsonValue(QJsonArray{1}) << false << false;
    QTest::newRow("object") << QJsonValue(QJsonObject{{"a", 1}}) << true << true;
}

void tst_utilityreaders::parseBool()
{
    QFETCH(QJsonValue, value);
    QFETCH(bool, defaultValue);
    QFETCH(bool, expected);

    QCOMPARE(utility::parseBool(value, defaultValue), expected);
    // Without the second argument the default is false, so the short form can be held against only
    // those rows that use false.
    if (!defaultValue)
        QCOMPARE(utility::parseBool(value), expected);
}

void tst_utilityreaders::parseFlag_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<bool>("defaultValue");
    QTest::addColumn<bool>("expected");

    // Stricter with strings than parseBool: here the string has to read as a number other than
    // zero to be on. Text such as "false" or "yes" is off, and does not fall back to the default
    // even when that is true.
    QTest::newRow("string false is off") << QJsonValue("false") << true << false;
    QTest::newRow("string yes is off") << QJsonValue("yes") << true << false;
    QTest::newRow("empty string") << QJsonValue("") << true << false;
    QTest::newRow("string 0") << QJsonValue("0") << true << false;
    // Read by its number, 0, and so off, whereas parseBool takes the same string as true.
    QTest::newRow("string 00") << QJsonValue("00") << false << false;
    QTest::newRow("string 1") << QJsonValue("1") << false << true;
    // Blanks around the digits are ignored, and any number other than zero will do: 2 is on just
    // like 1.
    QTest::newRow("string 2 with blanks") << QJsonValue(" 2 ") << false << true;
    QTest::newRow("number 0") << QJsonValue(0) << true << false;
    QTest::newRow("number 1") << QJsonValue(1) << false << true;
    QTest::newRow("bool false") << QJsonValue(false) << true << false;
    QTest::newRow("bool true") << QJsonValue(true) << false << true;
    // Null is no answer at all, unlike an unreadable string, so the default stands.
    QTest::newRow("null keeps the default") << QJsonValue(QJsonValue::Null) << true << true;
    QTest::newRow("array") << QJsonValue(QJsonArray{1}) << false << false;
}

void tst_utilityreaders::parseFlag()
{
    QFETCH(QJsonValue, value);
    QFETCH(bool, defaultValue);
    QFETCH(bool, expected);

    QCOMPARE(utility::parseFlag(value, defaultValue), expected);
}

void tst_utilityreaders::parseInt_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<int>("expected"); // with the default -1

    QTest::newRow("string") << QJsonValue("12") << 12;
    QTest::newRow("negative string") << QJsonValue("-40") << -40;
    // The whole string has to be a number; the leading 12 is not taken on its own.
    QTest::newRow("string with letters") << QJsonValue("12a") << -1;
    // Only decimal digits are read, so the hex prefix makes the text invalid.
    QTest::newRow("hex string") << QJsonValue("0x10") << -1;
    // 2147483648 is one more than the largest 32-bit int and must be refused, not wrapped round to
    // a negative number.
    QTest::newRow("string beyond 32 bits") << QJsonValue("2147483648") << -1;
    QTest::newRow("whole number") << QJsonValue(7) << 7;
    QTest::newRow("whole double") << QJsonValue(3.0) << 3;
    // Unlike parseString, which cuts fractions, this reader refuses them; 3.0 passes because
    // nothing is lost.
    QTest::newRow("fraction") << QJsonValue(3.5) << -1;
    // Both ends of the range are still valid. A double holds every 32-bit int exactly, so the
    // limits can be tested to the unit.
    QTest::newRow("smallest int") << QJsonValue(-2147483648.0) << std::numeric_limits<int>::min();
    QTest::newRow("largest int") << QJsonValue(2147483647.0) << std::numeric_limits<int>::max();
    // The range has to be checked before the conversion, because converting a double outside the
    // range of int is undefined in C++.
    QTest::newRow("just above range") << QJsonValue(2147483648.0) << -1;
    QTest::newRow("far out of range") << QJsonValue(1e300) << -1;
    // Comparisons with NaN are false, so a test that asks only whether the value is below or above
    // the limits would let it through.
    QTest::newRow("not a number") << QJsonValue(qQNaN()) << -1;
    QTest::newRow("bool") << QJsonValue(true) << -1;
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << -1;
    QTest::newRow("undefined") << QJsonValue(QJsonValue::Undefined) << -1;
    QTest::newRow("array") << QJsonValue(QJsonArray{5}) << -1;
}

void tst_utilityreaders::parseInt()
{
    QFETCH(QJsonValue, value);
    QFETCH(int, expected);

    QCOMPARE(utility::parseInt(value), expected);
    // With another default, each row that expected -1 must now give 99, which shows that the -1
    // was the default and not something read. For that reason no row may use an input that really
    // means -1.
    QCOMPARE(utility::parseInt(value, 99), expected == -1 ? 99 : expected);
}

void tst_utilityreaders::parseDouble_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<double>("expected");

    QTest::newRow("number") << QJsonValue(2.25) << 2.25;
    QTest::newRow("string") << QJsonValue("-1.5") << -1.5;
    // Exponents are accepted in strings here, so "1e3" gives 1000.
    QTest::newRow("string exponent") << QJsonValue("1e3") << 1000.0;
    // There is no default to pass: whatever cannot be read gives 0.0, which the caller cannot tell
    // from a real zero.
    QTest::newRow("junk string") << QJsonValue("abc") << 0.0;
    // A JSON true is not turned into 1.
    QTest::newRow("bool") << QJsonValue(true) << 0.0;
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << 0.0;
    QTest::newRow("object") << QJsonValue(QJsonObject{{"a", 1}}) << 0.0;
}

void tst_utilityreaders::parseDouble()
{
    QFETCH(QJsonValue, value);
    QFETCH(double, expected);

    QCOMPARE(utility::parseDouble(value), expected);
}

void tst_utilityreaders::parseDateTime_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QDateTime>("expected");

    const QDateTime utcTime(QDate(2024, 3, 5), QTime(10, 20, 30), Qt::UTC);
    QTest::newRow("UTC") << QJsonValue("2024-03-05T10:20:30Z") << utcTime;
    // 12:20:30.250 at two hours ahead of UTC is 10:20:30.250 UTC, so the expected value is the
    // common moment plus 250 ms.
    QTest::newRow("offset and fraction") << QJsonValue("2024-03-05T12:20:30.250+02:00") << utcTime.addMSecs(250);
    // Without a zone the text means the machine's local time.
    QTest::newRow("local time") << QJsonValue("2024-03-05T10:20:30")
                                << QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30), Qt::LocalTime);
    // %3A is a colon, so decoding has to come before the date is parsed.
    QTest::newRow("percent-encoded") << QJsonValue("2024-03-05T10%3A20%3A30Z") << utcTime;
    // The digits look like a date, but a JSON number must not be turned into text and read as one.
    QTest::newRow("number never reads") << QJsonValue(20240305) << QDateTime();
    QTest::newRow("other format") << QJsonValue("05.03.2024") << QDateTime();
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << QDateTime();
}

void tst_utilityreaders::parseDateTime()
{
    QFETCH(QJsonValue, value);
    QFETCH(QDateTime, expected);

    const QDateTime parsed = utility::parseDateTime(value);
    // Validity is compared first; the moment and the zone are looked at only for rows that should
    // give a time.
    QCOMPARE(parsed.isValid(), expected.isValid());
    if (expected.isValid()) {
        QCOMPARE(parsed, expected);
        // Equality of QDateTime compares the moment alone, so a UTC time converted to local time
        // would pass unnoticed. Only local or not local is asked, which leaves open whether an
        // offset is kept or turned into UTC.
        QCOMPARE(parsed.timeSpec() == Qt::LocalTime, expected.timeSpec() == Qt::LocalTime);
    }
}

void tst_utilityreaders::parseDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("expected");

    QTest::newRow("valid") << "05.03.2024" << QDate(2024, 3, 5);
    QTest::newRow("leap day") << "29.02.2024" << QDate(2024, 2, 29);
    // 2023 is no leap year, and the date must be refused rather than moved on to 1 March.
    QTest::newRow("no such day") << "29.02.2023" << QDate();
    // Day and month need two digits each, so the accepted form is always ten characters long.
    QTest::newRow("single digits") << "5.3.2024" << QDate();
    QTest::newRow("trailing text") << "05.03.2024x" << QDate();
    QTest::newRow("ISO form") << "2024-03-05" << QDate();
    QTest::newRow("empty") << "" << QDate();
}

void tst_utilityreaders::parseDate()
{
    QFETCH(QString, text);
    QFETCH(QDate, expected);

    const QDateTime parsed = utility::parseDate(text);
    // The validity check and the parser must agree on every row, so that a text accepted by one is
    // never refused by the other.
    QCOMPARE(utility::isDateValid(text), expected.isValid());
    QCOMPARE(parsed.isValid(), expected.isValid());
    // A date without a time becomes midnight local time.
    if (expected.isValid())
        QCOMPARE(parsed, QDateTime(expected, QTime(0, 0)));
}

void tst_utilityreaders::calendarSteps_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QDateTime>("weekStart");
    QTest::addColumn<QDateTime>("nextMonth");
    QTest::addColumn<QDateTime>("previousMonth");

    // Builds local times; leaving out hour and minute gives midnight, as the week starts need.
    const auto at = [](int y, int m, int d, int h = 0, int min = 0) {
        return QDateTime(QDate(y, m, d), QTime(h, min));
    };
    // Weeks begin on Monday: 10 March 2024 is a Sunday, so the start lies six days back, on the
    // 4th, at midnight. The month steps keep the time of day, 15:30.
    QTest::newRow("Sunday") << at(2024, 3, 10, 15, 30) << at(2024, 3, 4) << at(2024, 4, 10, 15, 30)
                            << at(2024, 2, 10, 15, 30);
    // The first moment of a week is its own start and must not slip back to the Monday before.
    QTest::newRow("Monday midnight") << at(2024, 3, 4) << at(2024, 3, 4) << at(2024, 4, 4) << at(2024, 2, 4);
    // Six days back from 3 March passes the leap day and ends on 26 February.
    QTest::newRow("week across months") << at(2024, 3, 3, 8) << at(2024, 2, 26) << at(2024, 4, 3, 8)
                                        << at(2024, 2, 3, 8);
    // April has no 31st, nor had February 2024, so the day is lowered to the last of the month,
    // the 30th and the 29th, instead of running over into the next month.
    QTest::newRow("month end clamped") << at(2024, 3, 31, 9) << at(2024, 3, 25) << at(2024, 4, 30, 9)
                                       << at(2024, 2, 29, 9);
    // One month back from January has to lower the year as well.
    QTest::newRow("year boundary") << at(2024, 1, 1, 12) << at(2024, 1, 1) << at(2024, 2, 1, 12)
                                   << at(2023, 12, 1, 12);
}

void tst_utilityreaders::calendarSteps()
{
    QFETCH(QDateTime, now);
    QFETCH(QDateTime, weekStart);
    QFETCH(QDateTime, nextMonth);
    QFETCH(QDateTime, previousMonth);

    QCOMPARE(utility::beginOfWeek(now), weekStart);
    QCOMPARE(utility::addMonth(now), nextMonth);
    QCOMPARE(utility::subMonth(now), previousMonth);
}

void tst_utilityreaders::escape_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected"); // urllib.parse.quote(text, safe='-._~')

    QTest::newRow("blank and ampersand") << "a b&c" << QByteArray("a%20b%26c");
    // Encoding works on UTF-8 bytes, not characters: é is the two bytes C3 and A9, each written as
    // a percent sign and two upper-case digits.
    QTest::newRow("two-byte character") << QString::fromUtf8("é") << QByteArray("%C3%A9");
    QTest::newRow("unreserved kept") << "AZaz09-._~" << QByteArray("AZaz09-._~");
    // The percent sign has to be encoded as well, as %25, or decoding could not give the original
    // text back.
    QTest::newRow("reserved") << "/?#+=:@%" << QByteArray("%2F%3F%23%2B%3D%3A%40%25");
    QTest::newRow("euro sign") << QString::fromUtf8("5 €") << QByteArray("5%20%E2%82%AC");
    // The two UTF-16 units have to be turned into UTF-8 together, giving four bytes; taken one by
    // one, neither half is a valid character.
    QTest::newRow("outside the BMP") << QString::fromUtf8("😀") << QByteArray("%F0%9F%98%80");
    QTest::newRow("quotes and brackets") << "\"<x>'" << QByteArray("%22%3Cx%3E%27");
    QTest::newRow("empty") << "" << QByteArray();
}

void tst_utilityreaders::escape()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);

    const QByteArray escaped = utility::escape(text);
    QCOMPARE(escaped, expected);
    // Decoding must undo encoding, and gives bytes, hence the comparison with the text's UTF-8.
    // parseString goes the same way and then returns text. The escaped form is plain ASCII, so
    // fromLatin1 loses nothing.
    QCOMPARE(utility::unescape(QString::fromLatin1(escaped)), text.toUtf8());
    QCOMPARE(utility::parseString(QJsonValue(QString::fromLatin1(escaped))), text);
}

void tst_utilityreaders::unescape_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("upper-case hex") << "%41%42" << QByteArray("AB");
    // Hex digits are read in either case, though escape writes them in upper case. The result is
    // raw bytes, not yet read as characters.
    QTest::newRow("lower-case hex") << "%c3%a9" << QByteArray("\xc3\xa9");
    QTest::newRow("plus is no blank") << "a+b" << QByteArray("a+b");
    QTest::newRow("lone percent") << "100%" << QByteArray("100%");
    // A single digit at the end of the text must neither be decoded nor make the reader run past
    // the end.
    QTest::newRow("one hex digit") << "%4" << QByteArray("%4");
    QTest::newRow("non-hex after percent") << "%zz%G1" << QByteArray("%zz%G1");
    // The first percent sign is followed by another, not by hex digits, so it stays; reading goes
    // on at the second, where %41 gives A.
    QTest::newRow("percent before encoded byte") << "%%41" << QByteArray("%A");
    // %25 becomes a percent sign, and the 41 behind it is left alone. The text is gone through
    // once, so a result is never decoded again.
    QTest::newRow("encoded percent not decoded twice") << "%2541" << QByteArray("%41");
    // Characters that were not encoded come out as their UTF-8 bytes, next to the decoded blank.
    QTest::newRow("non-ASCII passes") << QString::fromUtf8("å%20ä") << QByteArray("\xc3\xa5 \xc3\xa4");
}

void tst_utilityreaders::unescape()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);

    QCOMPARE(utility::unescape(text), expected);
}

QTEST_GUILESS_MAIN(tst_utilityreaders)
#include "tst_utilityreaders.moc"
