/*
 * Checks the emoji model through its roles and its direct calls: the categories in display order
 * with their entries, the order inside the flags category, and which texts count as a single known
 * emoji. Each test builds its own model, so the tests share no state and can run in any order. The
 * entries come back as variant maps, and two small helpers unpack them for the category and flag
 * checks.
 */
#include "messaging/emojimodel.h"

#include <QTest>

using namespace zuv;

class tst_emojimodel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void categories();
    void flagsOrder();
    void find_data();
    void find();

private:
    static QVariantList emoticons(const emojiModel& model, int row)
    {
        return model.data(model.index(row), emojiModel::EmoticonsRole).toList();
    }
    static QString field(const QVariant& entry, const char* name) { return entry.toMap().value(name).toString(); }
};

void tst_emojimodel::categories()
{
    const emojiModel model;
    const QList<std::pair<QString, QString>> expected = {
        {"Smileys & People", "smileysAndPeopleIcon"}, {"Animals & Nature", "animalsAndNatureIcon"},
        {"Food & Drink", "foodAndDrinkIcon"},         {"Activity", "activityIcon"},
        {"Travel & Places", "travelAndPlacesIcon"},   {"Objects", "objectsIcon"},
        {"Symbols", "symbolsIcon"},                   {"Flags", "flagsIcon"},
    };
    // Comes before the loop so that expected.at(row) stays in range: a failed check returns from
    // the test at once.
    QCOMPARE(model.rowCount(), expected.size());
    // Kept across all the rows, so an emoji listed in two categories fails just like one repeated
    // within a category.
    QSet<QString> seen;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row);
        QCOMPARE(model.data(index, emojiModel::CategoryNameRole).toString(), expected.at(row).first);
        QCOMPARE(model.data(index, emojiModel::CategoryIconRole).toString(), expected.at(row).second);
        const QVariantList entries = emoticons(model, row);
        QVERIFY2(entries.size() > 50, qPrintable(expected.at(row).first));
        QCOMPARE(model.emoticons(row), entries);
        for (const QVariant& entry : entries) {
            const QString icon = field(entry, "zuv_icon");
            QVERIFY2(!seen.contains(icon), qPrintable(field(entry, "zuv_note")));
            seen.insert(icon);
            // No skin-tone variants.
            for (const char32_t code : icon.toUcs4())
                QVERIFY2(code < 0x1F3FB || code > 0x1F3FF, qPrintable(field(entry, "zuv_note")));
        }
    }
    const QVariant first = emoticons(model, 0).first();
    QCOMPARE(field(first, "zuv_icon"), QString::fromUtf8("\xF0\x9F\x98\x80"));
    QCOMPARE(field(first, "zuv_note"), QStringLiteral("Grinning Face"));
    QCOMPARE(model.roleNames().value(emojiModel::EmoticonsRole), QByteArray("zuv_emoticons"));
    // Row 8 is one past the last category and must give an empty list.
    QVERIFY(model.emoticons(8).isEmpty());
}

void tst_emojimodel::flagsOrder()
{
    const emojiModel model;
    const QVariantList flags = emoticons(model, 7);
    // Seven flags before the countries and three after make ten, so more than ten leaves at least
    // one country and keeps the fixed positions below in range.
    QVERIFY(flags.size() > 10);
    QCOMPARE(field(flags.at(0), "zuv_note"), QStringLiteral("Chequered Flag"));
    QCOMPARE(field(flags.at(6), "zuv_note"), QStringLiteral("Pirate Flag"));
    // Then the countries by their region codes, the subdivisions last.
    QString previousCode;
    for (qsizetype i = 7; i < flags.size() - 3; ++i) {
        QString code;
        // A country flag is two regional indicators, counted from U+1F1E6 for A: U+1F1E6 U+1F1E8
        // gives "AC". They lie beyond 16 bits, hence toUcs4 and not a walk over the QChars.
        for (const char32_t indicator : field(flags.at(i), "zuv_icon").toUcs4())
            code += QChar(u'A' + (indicator - 0x1F1E6));
        QCOMPARE(code.size(), 2);
        // Strictly less, so a repeated country fails too; the empty code at the start sorts before
        // any other.
        QVERIFY2(previousCode < code, qPrintable(previousCode + " " + code));
        previousCode = code;
    }
    QCOMPARE(field(flags.at(7), "zuv_note"), QStringLiteral("Flag: Ascension Island"));
    QCOMPARE(field(flags.at(flags.size() - 3), "zuv_note"), QStringLiteral("Flag: England"));
    QCOMPARE(field(flags.at(flags.size() - 2), "zuv_note"), QStringLiteral("Flag: Scotland"));
    QCOMPARE(field(flags.at(flags.size() - 1), "zuv_note"), QStringLiteral("Flag: Wales"));
}

void tst_emojimodel::find_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("found");
    QTest::newRow("one emoji") << QString::fromUtf8("\xF0\x9F\x98\x80") << true;
    // Two code points, the indicators S and E, yet one entry: a match can't be decided by counting
    // code points.
    QTest::newRow("a flag") << QString::fromUtf8("\xF0\x9F\x87\xB8\xF0\x9F\x87\xAA") << true;
    QTest::newRow("emoji and a space") << QString::fromUtf8("\xF0\x9F\x98\x80 ") << false;
    QTest::newRow("two emoji") << QString::fromUtf8("\xF0\x9F\x98\x80\xF0\x9F\x98\x80") << false;
    QTest::newRow("text") << QStringLiteral("hello") << false;
    QTest::newRow("empty") << QString() << false;
}

void tst_emojimodel::find()
{
    QFETCH(QString, text);
    QFETCH(bool, found);
    const emojiModel model;
    QCOMPARE(model.find(text), found);
}

QTEST_GUILESS_MAIN(tst_emojimodel)
#include "tst_emojimodel.moc"
