// The SMS length counter: septets of the 7-bit alphabet and its extension
// characters, the switch to UCS-2 for any other character (UTF-16 units,
// surrogate pairs as two), the single and per-part limits of both, and the
// counter's text.
#include "messaging/smslength.h"

#include <QTest>

// Runs a table of texts through the length counter and compares three results with each row: the
// number of units, whether the text needs UCS-2, and the text shown. The rows sit on both sides of
// each limit, where a wrong comparison would change the part count. Nothing is shared between
// rows, since each one builds its own counter.
class tst_smslength : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void counter_data();
    void counter();
};

void tst_smslength::counter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("ucs2");
    QTest::addColumn<QString>("shown");

    const QString ascii = QStringLiteral("Hello, world! 0123456789 @$_");
    // An empty text shows nothing at all, not a count of zero.
    QTest::newRow("empty") << QString() << 0 << false << QString();
    QTest::newRow("one") << "a" << 1 << false << "1 char, 1 SMS";
    QTest::newRow("basic set") << ascii << 28 << false << "28 chars, 1 SMS";
    QTest::newRow("accents of the alphabet") << QStringLiteral("ÄÖÑÜ§¿äöñüàèéùìòÇØøÅåÆæßÉ¡£¥¤ΔΦΓΛΩΠΨΣΘΞ\n\r")
                                             << 41 << false << "41 chars, 1 SMS";
    QTest::newRow("160") << QString(160, 'x') << 160 << false << "160 chars, 1 SMS";
    // Once a text is split, each part holds 153 septets instead of 160, so 161 needs two parts
    // (153 + 8) and 307 needs three (2 * 153 + 1).
    QTest::newRow("161") << QString(161, 'x') << 161 << false << "161 chars, 2 SMS";
    QTest::newRow("153x2") << QString(306, 'x') << 306 << false << "306 chars, 2 SMS";
    QTest::newRow("153x2+1") << QString(307, 'x') << 307 << false << "307 chars, 3 SMS";
    QTest::newRow("euro") << QStringLiteral("€") << 2 << false << "2 chars, 1 SMS";
    QTest::newRow("bracket") << QStringLiteral("[") << 2 << false << "2 chars, 1 SMS";
    QTest::newRow("caret") << QStringLiteral("^") << 2 << false << "2 chars, 1 SMS";
    // Nine characters at two septets each give 18.
    QTest::newRow("every extension") << QStringLiteral("^{}\\[~]|€") << 18 << false << "18 chars, 1 SMS";
    QTest::newRow("80 euro") << QString(80, QChar(0x20AC)) << 160 << false << "160 chars, 1 SMS";
    QTest::newRow("81 euro") << QString(81, QChar(0x20AC)) << 162 << false << "162 chars, 2 SMS";
    QTest::newRow("grave accent is not in the alphabet") << QStringLiteral("`") << 1 << true << "1 char, 1 SMS";
    QTest::newRow("emoji") << QStringLiteral("\U0001F600") << 2 << true << "2 chars, 1 SMS";
    // The emoji turns the whole text to UCS-2, where the euro sign is one unit and no longer two:
    // 3 + 2 + 1 + 1 = 7.
    QTest::newRow("emoji after text") << QStringLiteral("ok \U0001F600 €") << 7 << true << "7 chars, 1 SMS";
    QTest::newRow("combining accent") << QStringLiteral("e\u0301") << 2 << true << "2 chars, 1 SMS";
    QTest::newRow("70 ucs2") << QStringLiteral("ą") + QString(69, 'x') << 70 << true << "70 chars, 1 SMS";
    // One character outside the alphabet, even the last, lowers the limits to 70 alone and 67 per
    // part, so 71 units take two parts.
    QTest::newRow("71 ucs2") << QString(70, 'x') + QStringLiteral("ą") << 71 << true << "71 chars, 2 SMS";
    QTest::newRow("67x2") << QStringLiteral("ą") + QString(133, 'x') << 134 << true << "134 chars, 2 SMS";
    QTest::newRow("67x2+1") << QStringLiteral("ą") + QString(134, 'x') << 135 << true << "135 chars, 3 SMS";
}

void tst_smslength::counter()
{
    QFETCH(QString, text);
    QFETCH(int, count);
    QFETCH(bool, ucs2);
    QFETCH(QString, shown);

    const zuv::smsLength length(text);
    QCOMPARE(length.count(), count);
    QCOMPARE(length.ucs2(), ucs2);
    QCOMPARE(length.text(), shown);
}

QTEST_GUILESS_MAIN(tst_smslength)
#include "tst_smslength.moc"
