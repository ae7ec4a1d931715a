// What a model writes, shown as rich text: only the allowed tags pass,
// without attributes; images, anchors and other markup show as text; only
// web addresses become links.
#include "ai/modelmarkup.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

// Feeds strings to safeHtml and checks the rich text that comes back in three ways. A table of
// input and output pairs pins the exact escaping, a mutation loop checks only the shape of the
// tags that come out, and a length test checks both sides of the limit. The table catches wrong
// text and the loop catches inputs nobody listed, so a change to the allowed tags touches both.
// The tests share no state and can run in any order.
class tst_modelmarkup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void safeHtml_data();
    void safeHtml();
    void mutationsPassNoOtherMarkup();
    void runawayAnswerIsCut();
};

void tst_modelmarkup::safeHtml_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("shown");
    // Tag names are matched without regard to case and written in one form: UL goes out as ul, and
    // the self-closing br loses its slash.
    QTest::newRow("allowed tags") << "<b>Sales</b> <UL><li>a</li></UL><br/>x" << "<b>Sales</b> <ul><li>a</li></ul><br>x";
    QTest::newRow("attributes dropped") << "<span style=\"background:url(http://x/y)\" onclick=\"z\">t</span>"
                                        << "<span>t</span>";
    QTest::newRow("image") << "<img src=\"http://tracker/p.png\">" << "&lt;img src=&quot;http://tracker/p.png&quot;&gt;";
    QTest::newRow("anchor") << "<a href=\"file:///etc/passwd\">open</a>"
                            << "&lt;a href=&quot;file:///etc/passwd&quot;&gt;open&lt;/a&gt;";
    // The ampersand is escaped in the href and in the visible text alike, and the full stop after
    // c=2 stays part of the link.
    QTest::newRow("web address") << "see https://example.com/a?b=1&c=2." << "see <a href=\"https://example.com/a?b=1&amp;c=2.\">"
                                                                            "https://example.com/a?b=1&amp;c=2.</a>";
    QTest::newRow("local file") << "file:///home/u/.ssh/id" << "file:///home/u/.ssh/id";
    // The double quote ends the address, so it cannot close the href early; what follows it is
    // escaped as plain text.
    QTest::newRow("quote ends an address") << "http://a.b/\"><img>" << "<a href=\"http://a.b/\">http://a.b/</a>&quot;&gt;&lt;img&gt;";
    QTest::newRow("unclosed") << "1 < 2 and <b" << "1 &lt; 2 and &lt;b";
    QTest::newRow("style block") << "<style>p{}</style><script>x()</script>"
                                 << "&lt;style&gt;p{}&lt;/style&gt;&lt;script&gt;x()&lt;/script&gt;";
}

void tst_modelmarkup::safeHtml()
{
    QFETCH(QString, model);
    QFETCH(QString, shown);
    QCOMPARE(zuv::modelMarkup::safeHtml(model), shown);
}

// An answer far longer than anyone reads is cut before it is laid out.
void tst_modelmarkup::runawayAnswerIsCut()
{
    const QString shown = zuv::modelMarkup::safeHtml(QString(4 * zuv::modelMarkup::maxLength, 'x'));
    // One x stays one character in the output, so the size counts exactly: maxLength characters
    // kept, plus one for the ellipsis.
    QCOMPARE(shown.size(), zuv::modelMarkup::maxLength + 1);
    QVERIFY(shown.endsWith(QChar(0x2026)));
    // The limit itself is still allowed: exactly maxLength characters pass whole, with no
    // ellipsis.
    const QString exact(zuv::modelMarkup::maxLength, 'y');
    QCOMPARE(zuv::modelMarkup::safeHtml(exact), exact);
}

// Mutations of the cases, from a fixed seed: whatever comes in, every tag
// that goes out is an allowed one without attributes or a web anchor.
void tst_modelmarkup::mutationsPassNoOtherMarkup()
{
    QStringList corpus;
    corpus << "<b>Sales</b> <ul><li>a</li></ul>" << "<span style=\"x\">t</span>" << "<img src=\"http://t/p.png\">"
           << "<a href=\"file:///etc\">o</a>" << "see https://example.com/a?b=1&c=2." << "1 < 2 <b" << "<pre>x</pre>";
    const QString pieces = QStringLiteral("<>/\"'= abhttps:/&;");
    const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    // Anchored at both ends, so a tag name followed by an attribute fails. Only an a tag may carry
    // one, an http or https href; the plain a in the list lets its closing tag through.
    const QRegularExpression allowed(QStringLiteral(
        "^<(/?(b|strong|i|em|u|s|code|pre|br|p|ul|ol|li|span|sub|sup|a)|a href=\"https?://[^\"<>]*\")>$"));
    QRandomGenerator random(67);
    for (int round = 0; round < 20000; ++round) {
        QString text = corpus.at(random.bounded(int(corpus.size())));
        for (int edits = random.bounded(1, 6); edits > 0; --edits) {
            // The position may equal the length, so an insert can append. A removal clamps it: in
            // a text of 5, position 5 removes index 4.
            const int at = random.bounded(int(text.size()) + 1);
            // About half the edits remove a character; an emptied text can only grow again.
            if (random.bounded(2) && !text.isEmpty())
                text.remove(qMin(at, int(text.size()) - 1), 1);
            else
                text.insert(at, pieces.at(random.bounded(int(pieces.size()))));
        }
        auto found = tag.globalMatch(zuv::modelMarkup::safeHtml(text));
        while (found.hasNext()) {
            const QString out = found.next().captured();
            // The failure message holds the mutated input, which can then be added to the table as
            // a case.
            QVERIFY2(allowed.match(out).hasMatch(), qPrintable(text + " gave " + out));
        }
    }
}

QTEST_GUILESS_MAIN(tst_modelmarkup)
#include "tst_modelmarkup.moc"
