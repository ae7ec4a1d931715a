/*
 * Runs tables of input and expected output through the static text helpers of the utility class:
 * durations, dates, entities, emoji, links, and the HTML built from them. Qt Test calls each
 * function ending in _data first, then the test of the same name once for each row, which QFETCH
 * reads by column name. Expected links are built by one helper, and HTML made from raw text is
 * also checked for its structure, so markup that slips through fails even without an exact
 * expected string. The last tests open links and mail while handlers registered for the schemes
 * stand in for the desktop, and read the log for what was refused.
 */
#include "base/utility.h"
#include "tests/support/desktophandover.h"
#include "tests/support/logtail.h"

#include <QLocale>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

#include <memory>
#include <vector>

using zuv::utility;

namespace {

// Results are compared character by character, so this must match the style text that the link
// functions put before an anchor; a change of colour there needs the same change here.
const QString styleBlock = QStringLiteral(
    "<style>a:link{color:#1D9BD1;text-decoration:none;background-color:transparent;}</style>");

// Both values go in as given, so a caller passes them already escaped, with "&amp;amp;" written
// out where the HTML has it.
QString anchor(const QString& target, const QString& text)
{
    // The two-argument form of arg fills both places in one pass; chained calls would also replace
    // a "%2" that happened to stand in the target.
    return styleBlock + QStringLiteral("<a href=\"%1\" target=\"_blank\">%2</a>").arg(target, text);
}

// Fails unless html holds no markup but line breaks and the styled anchors of
// the allowed schemes: no other tag, and no stray "<" that a parser could take for one.
void requireOnlySafeMarkup(const QString& html)
{
    // Takes the text from a "<" up to the next ">", line feeds included. A "<" that is never
    // closed does not match and is left for the last check.
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    // The whole tag must have this shape, so an additional attribute, a quote inside the address
    // or another scheme fails. The match is case-sensitive: an href beginning with "HTTPS:" is
    // refused too.
    static const QRegularExpression safeAnchor(
        QStringLiteral("^<a href=\"(https?|ftps?|news|mailto):[^\"<>]*\" target=\"_blank\">$"));
    static const QStringList plainTags = {QStringLiteral("<br/>"), QStringLiteral("<style>"),
                                          QStringLiteral("</style>"), QStringLiteral("</a>")};
    QString rest = html;
    // The known style block goes first, so that its CSS is not part of what is examined.
    rest.remove(styleBlock);
    for (auto it = tag.globalMatch(rest); it.hasNext();) {
        const QString found = it.next().captured(0);
        // A failure here returns from this helper only; the calling test is marked as failed but
        // runs on to its next statement.
        QVERIFY2(plainTags.contains(found) || safeAnchor.match(found).hasMatch(), qPrintable(found));
    }
    // With the complete tags gone, a remaining "<" is an unclosed one, as in "hello <img src=x
    // onerror=alert(1)". An escaped "&lt;" passes.
    rest.remove(tag);
    QVERIFY2(!rest.contains(u'<'), qPrintable(html));
}

} // namespace

// The private slots run in the order they are declared. A table belongs to its test by name alone,
// so renaming one means renaming the other.
class tst_utilitytext : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void formatSecs_data();
    void formatSecs();
    void formatDate_data();
    void formatDate();
    void decodeHtmlEntities_data();
    void decodeHtmlEntities();
    void fixEmoji_data();
    void fixEmoji();
    void fixLinks_data();
    void fixLinks();
    void toDisplayHtml_data();
    void toDisplayHtml();
    void toDisplayHtmlHostile_data();
    void toDisplayHtmlHostile();
    void fixWebLinks_data();
    void fixWebLinks();
    void toSafeDisplayHtml_data();
    void toSafeDisplayHtml();
    void openWebLink_data();
    void openWebLink();
    void openMail();
};

// The rows sit on both sides of each change of form: 3599 is the last value with two fields, 3600
// the first with hours, and 86400 the first with a day count.
void tst_utilitytext::formatSecs_data()
{
    QTest::addColumn<int>("secs");
    QTest::addColumn<QString>("expected");

    QTest::newRow("zero") << 0 << "00:00";
    // Negative durations show as zero, without a minus sign.
    QTest::newRow("negative") << -3 << "00:00";
    QTest::newRow("seconds") << 5 << "00:05";
    QTest::newRow("minutes") << 65 << "01:05";
    QTest::newRow("just under an hour") << 3599 << "59:59";
    QTest::newRow("one hour") << 3600 << "01:00:00";
    QTest::newRow("hours") << 3725 << "01:02:05";
    // The hours are left out again when they are zero, so "1d 00:00" ends in minutes and seconds,
    // not hours and minutes.
    QTest::newRow("one day") << 86400 << "1d 00:00";
    // The sum is taken before the streaming, since + binds tighter than <<. 3661 seconds are one
    // hour, one minute and one second.
    QTest::newRow("day and hours") << 86400 + 3661 << "1d 01:01:01";
    QTest::newRow("many days") << 12 * 86400 + 59 << "12d 00:59";
}

void tst_utilitytext::formatSecs()
{
    QFETCH(int, secs);
    QFETCH(QString, expected);

    QCOMPARE(utility::formatSecs(secs), expected);
}

// Swedish writes month and day names in lower case, so a capital in an expected value shows that
// formatDate raised it.
void tst_utilitytext::formatDate_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected"); // Swedish, Monday 1 January 2024 12:05

    QTest::newRow("long month") << "d MMMM" << "1 Januari";
    // The dot belongs to the Swedish short month name; it is not in the format.
    QTest::newRow("short month and time") << "d MMM hh:mm" << "1 Jan. 12:05";
    QTest::newRow("day name") << "dddd d MMMM" << QString::fromUtf8("Måndag 1 Januari");
    // The day name follows a bracket and keeps its small letter, while the month in the same
    // string gets a capital.
    QTest::newRow("bracketed word stays") << "d MMMM (ddd)" << QString::fromUtf8("1 Januari (mån)");
    QTest::newRow("numeric format unchanged") << "dd.MM.yyyy" << "01.01.2024";
    QTest::newRow("single M unchanged") << "d M yyyy" << "1 1 2024";
}

void tst_utilitytext::formatDate()
{
    QFETCH(QString, format);
    QFETCH(QString, expected);

    // A default-constructed QLocale is a copy of the current default, taken before it is changed.
    const QLocale previous;
    // The default locale holds for the whole process, so without the guard below the tests that
    // follow would run in Swedish. The guard also works when QCOMPARE fails and returns early.
    QLocale::setDefault(QLocale(QLocale::Swedish, QLocale::Sweden));
    const auto restore = qScopeGuard([&previous] { QLocale::setDefault(previous); });

    QCOMPARE(utility::formatDate(QDateTime(QDate(2024, 1, 1), QTime(12, 5)), format), expected);
}

void tst_utilitytext::decodeHtmlEntities_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("angle brackets") << "&lt;b&gt;" << "<b>";
    // The apostrophe has three accepted spellings, two numeric and one named; each gives the same
    // character.
    QTest::newRow("quotes and apostrophes") << "&quot;&#39;&#039;&apos;" << "\"'''";
    // Were "&amp;" decoded first, the result "&lt;" would be decoded again to "<", and text that
    // was escaped twice would turn into markup.
    QTest::newRow("amp last, one step only") << "&amp;lt;" << "&lt;";
    QTest::newRow("double amp") << "&amp;amp;" << "&amp;";
    QTest::newRow("case-sensitive") << "&LT;&Amp;" << "&LT;&Amp;";
    // "&#60;" is also a "<", but it stays encoded, since only the listed spellings are decoded.
    QTest::newRow("other entities kept") << "&nbsp;&#60;" << "&nbsp;&#60;";
}

void tst_utilitytext::decodeHtmlEntities()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);

    QCOMPARE(utility::decodeHtmlEntities(text), expected);
}

void tst_utilitytext::fixEmoji_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    const QString smile = QStringLiteral("\U0001F642");
    const QString grin = QStringLiteral("\U0001F600");
    QTest::newRow("smile") << "hi :) and :-)" << "hi " + smile + " and " + smile;
    QTest::newRow("grin both cases") << ":D :d :-D :-d" << grin + " " + grin + " " + grin + " " + grin;
    QTest::newRow("frown") << ":( :-(" << QStringLiteral("\U0001F61F \U0001F61F");
    QTest::newRow("wink") << ";) ;-)" << QStringLiteral("\U0001F609 \U0001F609");
    // The smiley takes the first bracket and the second one stays as text.
    QTest::newRow("double bracket") << "x:))" << "x" + smile + ")";
    // Colon, semicolon and brackets alone change nothing; they must stand directly together.
    QTest::newRow("nothing to replace") << "a: b; (c)" << "a: b; (c)";
}

void tst_utilitytext::fixEmoji()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);

    QCOMPARE(utility::fixEmoji(text), expected);
}

// The links column holds what the call adds to the caller's list, in the order of the text and
// without the markup.
void tst_utilitytext::fixLinks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("links");

    QTest::newRow("host without scheme") << "see www.example.com today" << "see www.example.com today"
                                         << QStringList();
    // The full stop that ends the sentence stays outside the anchor. The href gains "mailto:", but
    // the list gets the bare address.
    QTest::newRow("bare e-mail address")
        << "mail a.b@example.com." << "mail " + anchor("mailto:a.b@example.com", "a.b@example.com") + "."
        << QStringList{"a.b@example.com"};
    // The break is rewritten in lower case, and an address directly behind it is still found.
    QTest::newRow("link after a break")
        << "first<BR/>https://example.com/x?a=1"
        << "first<br/>" + anchor("https://example.com/x?a=1", "https://example.com/x?a=1")
        << QStringList{"https://example.com/x?a=1"};
    QTest::newRow("two links")
        << "ftp://files.example.com and news://news.example.com"
        << anchor("ftp://files.example.com", "ftp://files.example.com") + " and "
               + anchor("news://news.example.com", "news://news.example.com")
        << QStringList{"ftp://files.example.com", "news://news.example.com"};
    // Here the scheme was typed, so it stays in both the shown text and the list, unlike for a
    // bare address.
    QTest::newRow("mailto link") << "mailto:x@example.com"
                                 << anchor("mailto:x@example.com", "mailto:x@example.com")
                                 << QStringList{"mailto:x@example.com"};
    // The http address inside the text must not be linked on its own; what stands before it
    // decides.
    QTest::newRow("javascript scheme refused") << "javascript:alert(1)//http://x.example"
                                               << "javascript:alert(1)//http://x.example" << QStringList();
    // The part after the colon looks like an e-mail address, yet it gets no mailto anchor because
    // another scheme leads it.
    QTest::newRow("address with other scheme refused") << "javascript:x@example.com"
                                                       << "javascript:x@example.com" << QStringList();
    QTest::newRow("line feeds become breaks") << "a\nb" << "a<br/>b" << QStringList();
    // Unescaped text that would break out of the markup stays plain text.
    QTest::newRow("quote in raw link") << "http://a.com/x\"onclick=\"y" << "http://a.com/x\"onclick=\"y"
                                       << QStringList();
    QTest::newRow("tag in raw link") << "http://x.com/<img/src=e.png>" << "http://x.com/<img/src=e.png>"
                                     << QStringList();
}

void tst_utilitytext::fixLinks()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QFETCH(QStringList, links);

    // The entry put in beforehand shows that fixLinks appends to the list and does not clear it.
    QStringList found{"kept"};
    QCOMPARE(utility::fixLinks(text, &found), expected);
    QCOMPARE(found, QStringList{"kept"} + links);
    // The list is optional, and leaving it out must not change the text.
    QCOMPARE(utility::fixLinks(text), expected);
}

void tst_utilitytext::toDisplayHtml_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("expected");

    QTest::newRow("escaped and smiling") << "a < b :)" << QStringLiteral("a &lt; b \U0001F642");
    // Decoding once gives "&lt;", and escaping that gives "&amp;lt;" again, so the reader sees the
    // text as it was sent. Decoding twice would end in "&lt;".
    QTest::newRow("entity decoded once") << "&amp;lt;" << "&amp;lt;";
    // Escaping turns the quote into "&quot;", whose semicolon meets the bracket as ";)". Looking
    // for emoji in the escaped text would put a wink here.
    QTest::newRow("quote before bracket is no wink") << "He said \"hi\")" << "He said &quot;hi&quot;)";
    // The "&amp;" is decoded and escaped again, so href and text carry it exactly once escaped.
    QTest::newRow("link with ampersand")
        << "see https://example.com/a?b=1&amp;c=2"
        << "see " + anchor("https://example.com/a?b=1&amp;c=2", "https://example.com/a?b=1&amp;c=2");
}

void tst_utilitytext::toDisplayHtml()
{
    QFETCH(QString, raw);
    QFETCH(QString, expected);

    QCOMPARE(utility::toDisplayHtml(raw), expected);
}

// There is no expected column: these rows ask only that no live markup comes out, whatever the
// exact text is.
void tst_utilitytext::toDisplayHtmlHostile_data()
{
    QTest::addColumn<QString>("raw");

    QTest::newRow("image tag") << "<img src=x onerror=alert(1)>";
    QTest::newRow("encoded image tag") << "&lt;img src=x onerror=alert(1)&gt;";
    // With no ">" there is no complete tag to find, so this row depends on the helper's check for
    // a leftover "<".
    QTest::newRow("unclosed tag") << "hello <img src=x onerror=alert(1)";
    QTest::newRow("script tag") << "&lt;script&gt;alert(1)&lt;/script&gt;";
    // One round of decoding leaves "&lt;script&gt;", which must then be escaped and not decoded
    // further.
    QTest::newRow("nested entities") << "&amp;lt;script&amp;gt;alert(1)&amp;lt;/script&amp;gt;";
    QTest::newRow("javascript anchor") << "<a href=\"javascript:alert(1)\">click</a>";
    QTest::newRow("javascript text") << "javascript:alert(1)";
    QTest::newRow("javascript before web address") << "javascript:alert(1)//http://example.com";
    QTest::newRow("attribute breakout") << "http://example.com/\"><img src=x onerror=alert(1)>";
    // The quotes appear only after decoding, so a check made on the raw text would miss them.
    QTest::newRow("breakout by entity") << "http://example.com/&quot; onmouseover=&quot;alert(1)";
    QTest::newRow("mail with markup") << "x@example.com\"onmouseover=\"alert(1)";
    QTest::newRow("style tag") << "<style>body{display:none}</style>";
    QTest::newRow("break tag raw") << "<br/><script>alert(1)</script>";
    QTest::newRow("data scheme") << "data:text/html,<script>alert(1)</script>@x";
}

void tst_utilitytext::toDisplayHtmlHostile()
{
    QFETCH(QString, raw);

    QStringList links;
    const QString html = utility::toDisplayHtml(raw, &links);
    requireOnlySafeMarkup(html);
    // The list is a second way out of the function, apart from the HTML, so its entries are
    // checked for markup characters too. as_const keeps the loop from detaching the list.
    for (const QString& link : std::as_const(links))
        QVERIFY2(!link.contains(u'<') && !link.contains(u'"'), qPrintable(link));
}

// What others wrote gets anchors for the web and mail only.
void tst_utilitytext::fixWebLinks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("https") << "see https://example.com/a?b=1"
                           << "see " + anchor("https://example.com/a?b=1", "https://example.com/a?b=1");
    QTest::newRow("http") << "http://example.com" << anchor("http://example.com", "http://example.com");
    QTest::newRow("bare e-mail address") << "a@example.com" << anchor("mailto:a@example.com", "a@example.com");
    QTest::newRow("mailto") << "mailto:x@example.com" << anchor("mailto:x@example.com", "mailto:x@example.com");
    // fixLinks makes an anchor of this same address; the narrower choice of schemes is what sets
    // fixWebLinks apart.
    QTest::newRow("ftp stays plain") << "ftp://files.example.com" << "ftp://files.example.com";
    QTest::newRow("news stays plain") << "news://news.example.com" << "news://news.example.com";
    // "user@host" could pass for an e-mail address, so the row also shows that no mailto anchor
    // appears inside a refused link. The next two rows do the same with other schemes.
    QTest::newRow("file stays plain") << "file://user@host/etc/passwd" << "file://user@host/etc/passwd";
    QTest::newRow("smb stays plain") << "smb://user@server/share" << "smb://user@server/share";
    QTest::newRow("custom handler stays plain") << "zoommtg://a@b/join" << "zoommtg://a@b/join";
    QTest::newRow("javascript stays plain") << "javascript:alert(1)//http://x.example"
                                            << "javascript:alert(1)//http://x.example";
    QTest::newRow("line feeds become breaks") << "a\nb" << "a<br/>b";
}

void tst_utilitytext::fixWebLinks()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);

    QCOMPARE(utility::fixWebLinks(text), expected);
}

// A chat message's text: anchors for the web and mail only, yet every
// address is listed, so that the message's link typing sees them all.
void tst_utilitytext::toSafeDisplayHtml_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("links");

    QTest::newRow("https linked") << "see https://example.com/a.PNG"
                                  << "see " + anchor("https://example.com/a.PNG", "https://example.com/a.PNG")
                                  << QStringList{"https://example.com/a.PNG"};
    // Only the scheme in the href is put in lower case; the shown text and the listed address stay
    // as typed.
    QTest::newRow("scheme in capitals") << "HTTPS://example.com/page"
                                        << anchor("https://example.com/page", "HTTPS://example.com/page")
                                        << QStringList{"HTTPS://example.com/page"};
    QTest::newRow("ftp listed, not linked") << "get ftp://files.example.com/x"
                                            << "get ftp://files.example.com/x"
                                            << QStringList{"ftp://files.example.com/x"};
    // Linked and unlinked addresses share one list, in the order they stand in the text.
    QTest::newRow("news and web") << "news://n.example.com http://a.example.com"
                                  << "news://n.example.com " + anchor("http://a.example.com", "http://a.example.com")
                                  << QStringList{"news://n.example.com", "http://a.example.com"};
    QTest::newRow("mailto linked") << "mailto:x@example.com"
                                   << anchor("mailto:x@example.com", "mailto:x@example.com")
                                   << QStringList{"mailto:x@example.com"};
    QTest::newRow("image tag escaped") << "<img src=x onerror=alert(1)>"
                                       << "&lt;img src=x onerror=alert(1)&gt;" << QStringList{};
    // The address sits inside an escaped tag as an attribute value, and it is neither linked nor
    // listed.
    QTest::newRow("file anchor escaped, nothing listed")
        << "<a href=\"file:///etc/passwd\">x</a>"
        << "&lt;a href=&quot;file:///etc/passwd&quot;&gt;x&lt;/a&gt;" << QStringList{};
}

void tst_utilitytext::toSafeDisplayHtml()
{
    QFETCH(QString, raw);
    QFETCH(QString, expected);
    QFETCH(QStringList, links);

    QStringList found;
    const QString html = utility::toSafeDisplayHtml(raw, &found);
    QCOMPARE(html, expected);
    QCOMPARE(found, links);
    // This also guards the table: an expected value that itself held unwanted markup would pass
    // the comparison above but fail here.
    requireOnlySafeMarkup(html);
}

// The scheme is checked again when a link is opened: nothing but the web
// and mail reaches the desktop.
void tst_utilitytext::openWebLink_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("opened");

    QTest::newRow("https") << "https://example.com/a" << true;
    // Schemes are compared without regard to case, so capitals do not keep a web link from
    // opening.
    QTest::newRow("http upper case") << "HTTP://example.com" << true;
    QTest::newRow("mailto") << "mailto:a@example.com" << true;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("smb") << "smb://server/share" << false;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    QTest::newRow("ftp") << "ftp://files.example.com" << false;
    QTest::newRow("custom handler") << "zoommtg://join?x=1" << false;
    // Without a scheme nothing is assumed; "example.com" is refused and not completed to a web
    // address.
    QTest::newRow("no scheme") << "example.com" << false;
    QTest::newRow("empty") << "" << false;
}

void tst_utilitytext::openWebLink()
{
    QFETCH(QString, url);
    QFETCH(bool, opened);

    // Every scheme of the table is taken here, so that nothing reaches the
    // real desktop.
    std::vector<std::unique_ptr<desktopHandover>> handovers;
    // A scheme added to the table must be added here as well, or its row has no handler to catch
    // the link.
    for (const char* scheme : {"http", "https", "mailto", "file", "smb", "javascript", "ftp", "zoommtg"})
        handovers.push_back(std::make_unique<desktopHandover>(QString::fromLatin1(scheme)));
    logTail log;

    QCOMPARE(utility::openWebLink(url), opened);
    qsizetype handed = 0;
    // The count runs over all handlers, so a refused link that reached any of them is noticed, and
    // an accepted one must arrive exactly once.
    for (const auto& handover : handovers)
        handed += handover->opened.size();
    QCOMPARE(handed, opened ? 1 : 0);
    // A refusal must leave its line in the log, and an opened link must not.
    QCOMPARE(log.text().contains("refused to open a link"), !opened);
}

// An e-mail reaches the desktop's handler; without any way to open it the
// caller hears false, and the log names neither the number nor the text.
void tst_utilitytext::openMail()
{
    // "%2B" is an encoded plus sign and "%20" a space. The number and the words are there to be
    // searched for in the log below.
    const QString url = "mailto:?subject=Call%20from%20%2B46701234567&body=private%20words";
    {
        // The block ends the handover before the second half; while it lives, it would take the
        // mail and the failure could not be shown.
        desktopHandover handover("mailto");
        QVERIFY(utility::openMail(url));
        QCOMPARE(handover.opened, QList<QUrl>{QUrl(url)});
    }
    const QByteArray path = qgetenv("PATH");
    const QByteArray browser = qgetenv("BROWSER");
    // With no usable search path and no browser named, no program can be found to take the mail.
    qputenv("PATH", "/nonexistent");
    qunsetenv("BROWSER");
    logTail log;
    const bool opened = utility::openMail(url);
    // The environment is put back before the checks, because a failing QVERIFY returns at once and
    // would leave the process without its PATH.
    qputenv("PATH", path);
    // qgetenv gives an empty value for an unset variable too, so in that case BROWSER simply stays
    // unset.
    if (!browser.isEmpty())
        qputenv("BROWSER", browser);
    QVERIFY(!opened);
    QVERIFY(log.text().contains("no mail program took the e-mail"));
    // Searched without the plus sign, so the number is found whether the log holds the encoded or
    // the decoded address.
    QVERIFY(!log.text().contains("46701234567"));
    QVERIFY(!log.text().contains("private"));
    // openMail turns down a web address that openWebLink would accept.
    QVERIFY(!utility::openMail("https://example.com"));
}

QTEST_GUILESS_MAIN(tst_utilitytext)
#include "tst_utilitytext.moc"
