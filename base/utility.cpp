/*
 * Holds stateless helpers for loosely typed JSON values, phone numbers, chat text, links, files
 * and folders. Text for display passes through decodeHtmlEntities(), fixEmoji(), HTML escaping and
 * linkedText(), in that order. A link that names a number passes through linkScheme(),
 * numberPart(), decodedText() and writtenNumber(). Patterns and fixed paths are function-local
 * statics, built at the first call and only read after that.
 */
#include "base/utility.h"

#include "base/logger.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QKeySequence>
#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace zuv {

namespace {

// mkpath() also succeeds for a folder that already exists, so an empty result means that the
// folder could not be made.
QString createdOrEmpty(const QString& path)
{
    return QDir().mkpath(path) ? path : QString();
}

// Worked out once. The location contains the application's name, so that name must be set before
// the first call.
const QString& sharedPath()
{
    static const QString path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/Varnis";
    return path;
}

// Gives -1 for anything but a hexadecimal digit; percentDecoded() relies on that to leave a stray
// "%" alone.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// QByteArray::fromPercentEncoding turns a "%" before non-hex characters into a
// garbage byte ("100% sure" would lose its blank); only a real %XX is decoded here.
QByteArray percentDecoded(const QByteArray& bytes)
{
    if (!bytes.contains('%'))
        return bytes;
    QByteArray out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // Both digits must lie inside the text, so "50%4" keeps its ending. "%41" gives 4 * 16 + 1
        // = 65, the letter "A"; the two digits are skipped here and the "%" by the loop's own
        // step.
        if (bytes[i] == '%' && i + 2 < bytes.size()) {
            const int high = hexValue(bytes[i + 1]);
            const int low = hexValue(bytes[i + 2]);
            if (high >= 0 && low >= 0) {
                out.append(char(high * 16 + low));
                i += 2;
                continue;
            }
        }
        out.append(bytes[i]);
    }
    return out;
}

// Decoding works on bytes because one character may take several escapes: "%C3%A5" is the single
// letter "å".
QString decodedText(const QString& s)
{
    return QString::fromUtf8(percentDecoded(s.toUtf8()));
}

// Without a "%" and a lone surrogate, which the round trip through UTF-8
// would replace, decoding gives the text back as it was: most texts of a
// record are read without it.
bool decodesToItself(QStringView s)
{
    // Any surrogate counts, not just a lone one, so text with an emoji takes the longer way and
    // comes out the same.
    return std::none_of(s.begin(), s.end(), [](QChar c) { return c == u'%' || c.isSurrogate(); });
}

// The colon is part of each entry, so "sip:" does not match a "sips:" link and the order is free.
constexpr std::array<QLatin1String, 4> linkSchemes = {QLatin1String("tel:"), QLatin1String("callto:"),
                                                     QLatin1String("sip:"), QLatin1String("sips:")};

// The text of a link that names its number, still percent-encoded, and
// whether visual separators may stand in it.
struct linkNumber
{
    QStringView text;
    bool separators;
};

linkNumber numberPart(QLatin1String scheme, QStringView rest)
{
    // The prefix "sip" covers both "sip:" and "sips:".
    if (!scheme.startsWith(QLatin1String("sip"))) {
        // tel: and callto: (some pages write "tel://"); what follows ";" are
        // parameters such as an extension or a phone context, never digits
        // of the number.
        if (rest.startsWith(u"//"))
            rest = rest.mid(2);
        // Without a ";" indexOf() gives -1, and left(-1) keeps the whole view. The cuts below rely
        // on the same.
        return linkNumber{rest.left(rest.indexOf(u';')), true};
    }
    const qsizetype at = rest.indexOf(u'@');
    if (at < 0) {
        // No user part: only a plain number is read as one, so that a host
        // such as 10.0.0.5 never becomes digits.
        return linkNumber{rest.left(rest.indexOf(u';')), false};
    }
    // With "0701:pw;x@host" the user part is "0701:pw;x"; cutting at ":" and then at ";" leaves
    // "0701".
    QStringView user = rest.left(at);
    user = user.left(user.indexOf(u':')); // "user:password@host"
    return linkNumber{user.left(user.indexOf(u';')), true}; // ";isub=..." and other user parameters
}

// Longest codes first, so the first code a number begins with is its longest one.
constexpr std::array<const char*, 230> diallingCodes = {
    "1939", "1876", "1869", "1868", "1829", "1809", "1784", "1767", "1758", "1721", "1684", "1671",
    "1670", "1664", "1649", "1473", "1441", "1345", "1340", "1284", "1268", "1264", "1246", "1242",
    "998", "996", "995", "994", "993", "992", "977", "976", "975", "974", "973", "972", "971",
    "970", "968", "967", "966", "965", "964", "963", "962", "961", "960", "888", "886", "883",
    "882", "881", "880", "856", "855", "853", "852", "850", "692", "691", "690", "688", "687",
    "686", "685", "683", "682", "681", "680", "679", "678", "677", "676", "675", "674", "673",
    "672", "670", "599", "598", "597", "596", "595", "594", "593", "592", "591", "590", "509",
    "508", "507", "506", "505", "504", "503", "502", "501", "500", "423", "421", "420", "389",
    "387", "386", "385", "383", "382", "381", "380", "378", "377", "376", "375", "374", "373",
    "372", "371", "370", "359", "358", "357", "356", "355", "354", "353", "352", "351", "350",
    "299", "298", "297", "291", "290", "269", "268", "267", "266", "265", "264", "263", "262",
    "261", "260", "258", "257", "256", "255", "254", "253", "252", "251", "250", "249", "248",
    "247", "246", "245", "244", "243", "242", "241", "240", "239", "238", "237", "236", "235",
    "234", "233", "232", "231", "230", "229", "228", "227", "226", "225", "224", "223", "222",
    "221", "220", "218", "216", "213", "212", "98", "95", "94", "92", "91", "86", "84", "82", "81",
    "66", "65", "64", "63", "62", "61", "60", "58", "57", "56", "55", "54", "53", "52", "51", "49",
    "48", "47", "46", "45", "44", "43", "41", "40", "39", "36", "34", "33", "32", "31", "30", "27",
    "20", "7", "1"};
// Must match the longest entry above: trimCountryCode() starts its search at this length, so a
// longer code would never be found.
constexpr qsizetype longestDiallingCode = 4;

const QString& linkStyle()
{
    static const QString style = QStringLiteral(
        "<style>a:link{color:#1D9BD1;text-decoration:none;background-color:transparent;}</style>");
    return style;
}

// Compiled once here, so that threads sharing the pattern only read it.
QRegularExpression compiled(const QString& pattern,
                            QRegularExpression::PatternOptions options = QRegularExpression::NoPatternOption)
{
    QRegularExpression expression(pattern, options);
    expression.optimize();
    return expression;
}

// Takes a run of non-blank characters around "@", "mailto:" or one of the schemes with "://". The
// closing word boundary leaves punctuation after an address out, such as the full stop that ends a
// sentence.
const QRegularExpression& linkPattern()
{
    static const QRegularExpression pattern =
        // Schemes in any case: "HTTPS://" is the same address.
        compiled(QStringLiteral(R"(\b(((\S+)?)(@|mailto\:|(news|(ht|f)tp(s?))\://)\S+)\b)"),
                 QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// Shared by the display functions and openWebLink(), so the schemes shown as links by
// fixWebLinks() and toSafeDisplayHtml() are the ones openWebLink() accepts.
const QStringList& webLinkSchemes()
{
    static const QStringList schemes = {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto")};
    return schemes;
}

const QStringList& chatLinkSchemes()
{
    static const QStringList schemes = webLinkSchemes()
        + QStringList{QStringLiteral("ftp"), QStringLiteral("ftps"), QStringLiteral("news")};
    return schemes;
}

// Text that could close the attribute or open a tag never becomes a link:
// fixLinks puts it into the markup as it stands.
bool isLinkableTarget(const QString& target, const QStringList& schemes)
{
    if (target.contains(u'"') || target.contains(u'<') || target.contains(u'>'))
        return false;
    const QUrl url(target, QUrl::TolerantMode);
    return url.isValid() && schemes.contains(url.scheme().toLower());
}

// A bare e-mail address links to "mailto:" + address.
QString linkTarget(const QString& found)
{
    // "user@host" qualifies. A colon means that a scheme or a port is already there, a slash that
    // it is an address with a path.
    const bool bareMail = found.contains(u'@') && !found.contains(u':') && !found.contains(u'/');
    if (bareMail)
        return QStringLiteral("mailto:") + found;
    // The scheme in lower case, as the link openers compare it.
    const qsizetype colon = found.indexOf(u':');
    return found.left(colon).toLower() + found.mid(colon);
}

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

using replacements = QList<std::pair<QString, QString>>;

// Each pair works on the result of the one before, so the order of the list matters wherever one
// replacement can produce the text of a later one.
QString replacedInOrder(QString text, const replacements& pairs, Qt::CaseSensitivity sensitivity)
{
    for (const auto& [from, to] : pairs)
        text.replace(from, to, sensitivity);
    return text;
}

// Upper-cases every letter that starts a whitespace-separated word.
QString capitalisedWords(const QString& text)
{
    QString out = text;
    bool wordStart = true;
    for (QChar& c : out) {
        if (c.isSpace()) {
            wordStart = true;
            continue;
        }
        if (wordStart && c.isLetter())
            c = c.toUpper();
        // Any character that is not a blank uses up the word's start, so "4 maj" becomes "4 Maj"
        // but "4maj" stays as it is.
        wordStart = false;
    }
    return out;
}

// fixLinks with the schemes that may become anchors; an address of another
// scheme of listedSchemes stays plain text but is still listed in links.
QString linkedText(const QString& s, QStringList* links, const QStringList& schemes,
                   const QStringList& listedSchemes = {})
{
    QString text = s;
    // Line breaks become line feeds first because the pattern stops at a blank; a tag right after
    // an address would otherwise be taken as part of it. All line feeds, the text's own included,
    // become tags at the end.
    text.replace(QStringLiteral("<br/>"), QStringLiteral("\n"), Qt::CaseInsensitive);

    qsizetype position = 0;
    for (QRegularExpressionMatch match = linkPattern().match(text, position); match.hasMatch();
         match = linkPattern().match(text, position)) {
        const QString found = match.captured(0);
        const QString target = linkTarget(found);
        if (!isLinkableTarget(target, schemes)) {
            // With the default empty listedSchemes nothing matches here, so a refused address is
            // then not listed.
            if (links && isLinkableTarget(target, listedSchemes))
                links->append(found);
            position = match.capturedEnd(0);
            continue;
        }
        const QString anchor =
            linkStyle() + QStringLiteral("<a href=\"%1\" target=\"_blank\">%2</a>").arg(target, found);
        text.replace(match.capturedStart(0), match.capturedLength(0), anchor);
        if (links)
            links->append(found);
        // Searching goes on behind the anchor, which itself contains the address and would match
        // again without end. The start still holds, as only text from there on has changed: start
        // 4 and an anchor of 150 characters continue at 154.
        position = match.capturedStart(0) + anchor.size();
    }

    text.replace(u'\n', QStringLiteral("<br/>"));
    return text;
}

} // namespace

utility::utility(QObject* parent)
    : QObject(parent)
{
}

QByteArray utility::escape(const QString& s)
{
    return s.toUtf8().toPercentEncoding();
}

// Gives bytes and not text, so decoded data that is not UTF-8 comes through unchanged.
QByteArray utility::unescape(const QString& s)
{
    return percentDecoded(s.toUtf8());
}

// Numbers lose their fraction towards zero: 12.7 gives "12" and -3.9 gives "-3". Strings are
// percent-decoded where needed. Booleans, arrays, objects and missing values reach the default
// branch, where toString() makes them empty.
QString utility::parseString(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return QString();
    case QJsonValue::Double: {
        const double number = value.toDouble();
        if (!std::isfinite(number))
            return QString();
        // Signed whole part; "+ 0.0" keeps -0.5 from printing as "-0".
        return QString::number(std::trunc(number) + 0.0, 'f', 0);
    }
    default: {
        QString text = value.toString();
        return decodesToItself(text) ? text : decodedText(text);
    }
    }
}

// The default stands in for a missing key only; a key that is present with null gives an empty
// string.
QString utility::parseStringOrDefault(const QJsonObject& object, const QString& key, const QString& defaultValue)
{
    return object.contains(key) ? parseString(object.value(key)) : defaultValue;
}

QString utility::parseStringFromIntOrDefault(const QJsonObject& object, const QString& key,
                                             const QString& defaultValue)
{
    // A value that is present but no whole number gives parseInt()'s own default as text, not
    // defaultValue.
    return object.contains(key) ? QString::number(parseInt(object.value(key))) : defaultValue;
}

// A string is true unless it is empty or "0", so the text "false" reads as true; parseFlag() asks
// for a number instead. The default applies to null, missing values, arrays and objects.
bool utility::parseBool(const QJsonValue& value, bool defaultValue)
{
    switch (value.type()) {
    case QJsonValue::String: {
        const QString text = value.toString();
        return !text.isEmpty() && text != u"0";
    }
    case QJsonValue::Double:
        return value.toDouble() != 0.0;
    case QJsonValue::Bool:
        return value.toBool();
    default:
        return defaultValue;
    }
}

// A string counts only as a whole number other than zero: " 1 " is true, while "0", "yes" and ""
// are false and do not fall back to the default. Other types go to parseBool().
bool utility::parseFlag(const QJsonValue& value, bool defaultValue)
{
    if (value.isString()) {
        bool number = false;
        const qlonglong read = value.toString().trimmed().toLongLong(&number);
        return number && read != 0;
    }
    return parseBool(value, defaultValue);
}

QDateTime utility::beginOfWeek(const QDateTime& now)
{
    const QDate date = now.date();
    // dayOfWeek() runs from 1 for Monday to 7 for Sunday, so a Wednesday goes back 2 days and a
    // Sunday 6. The result is midnight in local time.
    return date.addDays(1 - date.dayOfWeek()).startOfDay();
}

QDateTime utility::addMonth(const QDateTime& now)
{
    // A day the target month lacks becomes its last day: 31 January gives 28 or 29 February.
    // subMonth() therefore does not always undo this step.
    return now.addMonths(1);
}

QDateTime utility::subMonth(const QDateTime& now)
{
    return now.addMonths(-1);
}

QDateTime utility::parseDateTime(const QJsonValue& value)
{
    // parseString() undoes percent-encoding first, so "10%3A30" is read as "10:30". Text in
    // another format gives an invalid QDateTime.
    return QDateTime::fromString(parseString(value), Qt::ISODate);
}

QDateTime utility::parseDate(const QString& value)
{
    // An impossible date such as "31.02.2024" stays invalid through startOfDay(), which is what
    // isDateValid() tests.
    return QDate::fromString(value, QStringLiteral("dd.MM.yyyy")).startOfDay();
}

// Accepts whole numbers only and never rounds: 12.0 gives 12, while 12.5, "12.5" and 3000000000
// give the default.
int utility::parseInt(const QJsonValue& value, int defaultValue)
{
    if (value.isString()) {
        bool ok = false;
        const int number = value.toString().toInt(&ok, 10);
        return ok ? number : defaultValue;
    }
    if (value.isDouble()) {
        const double number = value.toDouble();
        const bool whole = std::trunc(number) == number;
        // Checked before the cast, because converting a double outside int's range is undefined
        // behaviour.
        const bool inRange = number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max();
        return whole && inRange ? int(number) : defaultValue;
    }
    return defaultValue;
}

// Text is read with a decimal point whatever the locale, so "1,5" gives 0, as does any text that
// is no number.
double utility::parseDouble(const QJsonValue& value)
{
    if (value.isString())
        return value.toString().toDouble();
    return value.isDouble() ? value.toDouble() : 0.0;
}

// Digits, "*" and "#" after an optional "+", at least one of them and no separators;
// writtenNumber() is the one that removes separators.
bool utility::isPhoneNumber(const QString& number)
{
    // Anchored at the very end, so a trailing line feed is no number either.
    static const QRegularExpression pattern =
        compiled(QRegularExpression::anchoredPattern(QStringLiteral(R"(\+?[0-9\*\#]+)")));
    return pattern.match(number).hasMatch();
}

bool utility::isDialableNumber(const QString& number)
{
    // A leading "+" counts as two characters, because sanitizePhoneNumber() writes it as "00":
    // "+4670" has 5 characters and counts as 6.
    return isPhoneNumber(number) && number.size() + (number.startsWith(u'+') ? 1 : 0) <= longestDialableNumber;
}

bool utility::isDomesticSwedishNumber(const QString& number)
{
    // "0701" is domestic and "0046701" is not, since "00" starts an international number.
    return number.startsWith(u'0') && !number.startsWith(u"00");
}

// Brings the spellings of one number to a common form: "+46701", "0046701" and "0701" all give
// "701". A number without any such prefix comes back unchanged.
QString utility::trimCountryCode(const QString& number)
{
    QString rest;
    if (number.startsWith(u'+'))
        rest = number.mid(1);
    else if (number.startsWith(u"00"))
        rest = number.mid(2);
    else
        return number.startsWith(u'0') ? number.mid(1) : number;

    // The longest code the number starts with, looked up by length: a
    // directory's load trims thousands of numbers.
    static const QSet<QString> codes = [] {
        QSet<QString> all;
        for (const char* code : diallingCodes)
            all.insert(QString::fromLatin1(code));
        return all;
    }();
    // Tries the longest beginning first: "1246555" finds "1246" and leaves "555", where a search
    // from the short end would stop at "1". For "46701" the tries "4670" and "467" fail and "46"
    // leaves "701". An unknown code leaves all that follows the prefix.
    for (qsizetype length = std::min<qsizetype>(longestDiallingCode, rest.size()); length > 0; --length) {
        if (codes.contains(rest.left(length)))
            return rest.mid(length);
    }
    return rest;
}

bool utility::isDateValid(const QString& s)
{
    return parseDate(s).isValid();
}

QByteArray utility::sanitizePhoneNumber(const QString& number, bool allowStar, bool allowHash)
{
    QByteArray raw = number.trimmed().toUtf8();
    // Cut first, so that the colon before a host's port is gone when the scheme's colon is looked
    // for. "sip:+46 70:pw@host" becomes "sip:+46 70:pw", then "+46 70", then "0046 70" and at last
    // "004670".
    const qsizetype at = raw.indexOf('@');
    if (at >= 0)
        raw.truncate(at); // the user part of a SIP address; the host and its port are no number
    const qsizetype colon = raw.indexOf(':');
    // A colon at the very end is not taken for a scheme's, so "070:" keeps its digits.
    if (colon >= 0 && colon + 1 < raw.size()) {
        raw = raw.mid(colon + 1); // drops a scheme such as "tel:" or "sip:"
        const qsizetype password = raw.indexOf(':');
        if (password >= 0)
            raw.truncate(password); // "sip:user:password@host"
    }
    if (raw.startsWith('+'))
        raw.replace(0, 1, "00");

    QByteArray out;
    out.reserve(raw.size());
    // Only ASCII characters pass, and a "+" that is not at the start is dropped.
    for (const char c : std::as_const(raw)) {
        if ((c >= '0' && c <= '9') || (allowStar && c == '*') || (allowHash && c == '#'))
            out.append(c);
    }
    return out;
}

// 90061 seconds are 1 day and 3661 seconds, shown as "1d 01:01:01". Hours are left out when zero,
// also after days: 86465 gives "1d 01:05".
QString utility::formatSecs(int secs)
{
    if (secs <= 0)
        return QStringLiteral("00:00");
    const int days = secs / 86400;
    const int rest = secs % 86400;
    const int hours = rest / 3600;
    const int minutes = (rest % 3600) / 60;
    const int seconds = rest % 60;

    QString text;
    if (days > 0)
        text += QString::number(days) + QStringLiteral("d ");
    if (hours > 0)
        text += twoDigits(hours) + u':';
    return text + twoDigits(minutes) + u':' + twoDigits(seconds);
}

// Does not escape s, so raw text has to go through toDisplayHtml(), which escapes it before the
// anchors are put in.
QString utility::fixLinks(const QString& s, QStringList* links)
{
    return linkedText(s, links, chatLinkSchemes());
}

QString utility::fixWebLinks(const QString& s)
{
    return linkedText(s, nullptr, webLinkSchemes());
}

QString utility::fixEmoji(const QString& value)
{
    static const replacements emoticons = {
        {QStringLiteral(":)"), QStringLiteral("\U0001F642")},
        {QStringLiteral(":-)"), QStringLiteral("\U0001F642")},
        {QStringLiteral(":D"), QStringLiteral("\U0001F600")},
        {QStringLiteral(":-D"), QStringLiteral("\U0001F600")},
        {QStringLiteral(":("), QStringLiteral("\U0001F61F")},
        {QStringLiteral(":-("), QStringLiteral("\U0001F61F")},
        {QStringLiteral(";)"), QStringLiteral("\U0001F609")},
        {QStringLiteral(";-)"), QStringLiteral("\U0001F609")},
    };
    // Case does not matter, so ":d" counts as ":D". No emoticon contains another one, which makes
    // the order of the list free here.
    return replacedInOrder(value, emoticons, Qt::CaseInsensitive);
}

QString utility::decodeHtmlEntities(const QString& s)
{
    // "&amp;" goes last: "&amp;lt;" is meant to show "&lt;", not "<".
    static const replacements entities = {
        {QStringLiteral("&lt;"), QStringLiteral("<")},
        {QStringLiteral("&gt;"), QStringLiteral(">")},
        {QStringLiteral("&quot;"), QStringLiteral("\"")},
        {QStringLiteral("&#39;"), QStringLiteral("'")},
        {QStringLiteral("&#039;"), QStringLiteral("'")},
        {QStringLiteral("&apos;"), QStringLiteral("'")},
        {QStringLiteral("&amp;"), QStringLiteral("&")},
    };
    return replacedInOrder(s, entities, Qt::CaseSensitive);
}

// Decoding first keeps text that arrives already escaped from being escaped twice. Links come
// last, since escaping after them would turn the anchors into visible text.
QString utility::toDisplayHtml(const QString& raw, QStringList* links)
{
    // Emoticons are replaced before escaping: afterwards the ";" of "&quot;)"
    // or "&gt;)" would be taken for a wink and break the entity.
    return fixLinks(fixEmoji(decodeHtmlEntities(raw)).toHtmlEscaped(), links);
}

// Works like toDisplayHtml(), but only http, https and mailto addresses become anchors. Those with
// ftp, ftps or news stay plain text and are still added to links.
QString utility::toSafeDisplayHtml(const QString& raw, QStringList* links)
{
    return linkedText(fixEmoji(decodeHtmlEntities(raw)).toHtmlEscaped(), links, webLinkSchemes(),
                      chatLinkSchemes());
}

// The scheme is checked before the desktop gets the link, so a "file:" address is refused. Only
// the scheme goes into the log, not the link itself.
bool utility::openWebLink(const QString& url)
{
    const QUrl link(url, QUrl::StrictMode);
    const QString scheme = link.scheme().toLower();
    if (!link.isValid() || !webLinkSchemes().contains(scheme)) {
        logger::instance()->warning(QStringLiteral("utility"), QStringLiteral("refused to open a link"),
                                    QStringLiteral("scheme: ") + scheme);
        return false;
    }
    return QDesktopServices::openUrl(link);
}

bool utility::openMail(const QString& url)
{
    const QUrl address(url, QUrl::StrictMode);
    // The order of the conditions matters: openUrl() is reached only by a valid mailto address. A
    // refused address and a desktop that cannot open it end in the same warning.
    if (address.isValid() && address.scheme() == QLatin1String("mailto") && QDesktopServices::openUrl(address))
        return true;
    logger::instance()->warning(QStringLiteral("utility"), QStringLiteral("no mail program took the e-mail"));
    return false;
}

QUrl utility::downloadFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // The home folder stands in where the system names no download location.
    if (folder.isEmpty())
        folder = QDir::homePath();
    QDir().mkpath(folder);
    return QUrl::fromLocalFile(folder);
}

bool utility::isImageUrl(const QString& url)
{
    static const QStringList extensions = {
        QStringLiteral(".png"),  QStringLiteral(".jpg"), QStringLiteral(".jpeg"), QStringLiteral(".gif"),
        QStringLiteral(".webp"), QStringLiteral(".bmp"), QStringLiteral(".svg"),  QStringLiteral(".avif"),
        QStringLiteral(".heic"), QStringLiteral(".tif"), QStringLiteral(".tiff")};
    // Only the path is compared, in lower case, so "photo.PNG?size=2" counts as an image.
    const QString path = QUrl(url, QUrl::TolerantMode).path(QUrl::FullyDecoded).toLower();
    return std::any_of(extensions.cbegin(), extensions.cend(),
                       [&path](const QString& extension) { return path.endsWith(extension); });
}

QString utility::qmlUrlToFilePath(const QString& url)
{
    // Anything but a "file:" URL gives an empty string, a plain path without the scheme included.
    return QUrl(url, QUrl::TolerantMode).toLocalFile();
}

// The file is hashed in pieces, so its size does not matter for memory: 20000 bytes are read as
// 8192, 8192 and 3616, then 0 ends the loop. The digits of sha1 may be in either case, and an
// empty sha1 matches no file.
bool utility::validateFile(const QString& fileName, const QString& sha1)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QCryptographicHash hash(QCryptographicHash::Sha1);
    std::array<char, 8192> chunk;
    for (;;) {
        const qint64 read = file.read(chunk.data(), qint64(chunk.size()));
        if (read < 0)
            return false; // a read error is no match, whatever was hashed so far
        if (read == 0)
            break;
        hash.addData(QByteArrayView(chunk.data(), read));
    }
    return QString::fromLatin1(hash.result().toHex()).compare(sha1, Qt::CaseInsensitive) == 0;
}

// The comparison is case-sensitive, so "TEL:" is not recognised. The empty result tells
// numberFromLink() that the text is no number link.
QLatin1String utility::linkScheme(const QString& text)
{
    for (const QLatin1String scheme : linkSchemes) {
        if (text.startsWith(scheme, Qt::CaseSensitive))
            return scheme;
    }
    return QLatin1String();
}

QString utility::numberFromLink(const QString& link)
{
    const QLatin1String scheme = linkScheme(link);
    if (scheme.isEmpty())
        return QString();
    // The link is cut before it is decoded, so an encoded ";" is not taken for the start of a
    // parameter. "tel:+46%2070-1;ext=5" gives "+46%2070-1", decoded "+46 70-1", and in the end
    // "+46701".
    const linkNumber part = numberPart(scheme, QStringView(link).mid(scheme.size()));
    const QString text = decodedText(part.text.toString());
    const QString number = writtenNumber(text);
    return part.separators || number == text ? number : QString();
}

// Keeps the digits and a leading "+": " +46 70-1" gives "+46701". Trimming comes first, or a blank
// in front would hide the "+". A "+" without any digit gives an empty string.
QString utility::searchableNumber(const QString& number)
{
    const QString trimmed = number.trimmed();
    QString kept = trimmed.startsWith(u'+') ? QStringLiteral("+") : QString();
    for (const QChar c : trimmed) {
        if (c >= u'0' && c <= u'9')
            kept += c;
    }
    return kept == QLatin1String("+") ? QString() : kept;
}

// After the separators are removed, all that is left must be a number: "070-1" gives "0701", but
// "070-1 ext 5" gives an empty string. "#" is refused here although isPhoneNumber() takes it.
QString utility::writtenNumber(const QString& text)
{
    QString number = text;
    number.removeIf([](QChar c) { return QStringView(u"-.() ").contains(c); });
    static const QRegularExpression pattern =
        compiled(QRegularExpression::anchoredPattern(QStringLiteral(R"(\+?[0-9\*]+)")));
    return pattern.match(number).hasMatch() && isDialableNumber(number) ? number : QString();
}

QString utility::randomString()
{
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QRandomGenerator* generator = QRandomGenerator::system();
    QString text;
    text.reserve(12);
    // sizeof counts the closing zero byte, hence the - 1. bounded() excludes its upper limit, so
    // the index runs from 0 to 61 over the 62 characters.
    for (int i = 0; i < 12; ++i)
        text += QLatin1Char(alphabet[generator->bounded(int(sizeof alphabet - 1))]);
    return text;
}

// The path is fixed at the first call, but each call tries to create the folder again, so one
// removed meanwhile comes back.
QString utility::localDir()
{
    static const QString path =
        QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + "/Varnis";
    return createdOrEmpty(path);
}

QString utility::sharedDir()
{
    return createdOrEmpty(sharedPath());
}

QString utility::cacheDir()
{
    // Built on the path, not on sharedDir()'s result: after a failed creation
    // that is empty, and the cache would move to "/cache".
    static const QString path = sharedPath() + "/cache";
    QDir().mkpath(path);
    return path;
}

QString utility::assetsDir()
{
    // Read at each call. A value that is set is used as it stands, without a check that the folder
    // exists.
    const QString overridden = qEnvironmentVariable("ZUV_ASSETS_DIR");
    if (!overridden.isEmpty())
        return overridden;
    return QCoreApplication::applicationDirPath() + "/assets";
}

QString utility::getImage(const QString& name)
{
    // Without this an empty name would give the URL of the icons folder itself.
    if (name.isEmpty())
        return QString();
    return QUrl::fromLocalFile(assetsDir() + QStringLiteral("/icons/") + name).toString();
}

QString utility::formatDate(const QDateTime& d, const QString& format)
{
    const QString text = QLocale().toString(d, format);
    // "ddd" and "MMM" are also found in "dddd" and "MMMM". Some languages write these names in
    // lower case, so Swedish "4 maj" is shown as "4 Maj"; purely numeric formats are left alone.
    const bool hasNames = format.contains(u"ddd") || format.contains(u"MMM");
    return hasNames ? capitalisedWords(text) : text;
}

QString utility::inputKeyToShortcutSequence(int key, int modifiers)
{
    // Qt keeps modifiers in bits above those of the key, so "or" joins them without loss:
    // 0x04000000 for Ctrl and 0x53 for S give "Ctrl+S".
    return QKeySequence(QKeyCombination::fromCombined(key | modifiers)).toString(QKeySequence::PortableText);
}

} // namespace zuv
