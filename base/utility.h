#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QStringList>

namespace zuv {

// Stateless helpers shared by native code and QML (as the ZUVUtility singleton).
// Every method is static and free of side effects on the object; the order of
// the declarations is the order of the meta-object's method table.
class utility : public QObject
{
    Q_OBJECT

public:
    explicit utility(QObject* parent = nullptr);

    // Percent-encoded UTF-8 of s: all but A-Z a-z 0-9 - . _ ~ as %XX (a blank is %20).
    Q_INVOKABLE static QByteArray escape(const QString& s);
    // UTF-8 of s with each % and two hex digits replaced by that byte; "+" stays.
    Q_INVOKABLE static QByteArray unescape(const QString& s);

    // Lenient text reader: null gives the null text, a number its whole part in
    // signed decimal, a string is percent-decoded, anything else the empty text.
    Q_INVOKABLE static QString parseString(const QJsonValue& value);
    // parseString of the key's value when the object has the key (even as null).
    Q_INVOKABLE static QString parseStringOrDefault(const QJsonObject& object, const QString& key,
                                                    const QString& defaultValue = QString());
    // Decimal text of parseInt(value, -1) when the object has the key.
    Q_INVOKABLE static QString parseStringFromIntOrDefault(const QJsonObject& object, const QString& key,
                                                           const QString& defaultValue = QString());
    // Strings: false only for "0" and ""; numbers: false only for 0; other types: defaultValue.
    Q_INVOKABLE static bool parseBool(const QJsonValue& value, bool defaultValue = false);
    // A flag of the directory's records: a boolean itself, a number true
    // unless 0, a text true only when it reads as a whole number other than 0
    // ("false", "no" or "yes" are no number and read as off); other types
    // give defaultValue.
    static bool parseFlag(const QJsonValue& value, bool defaultValue = false);

    // Start (00:00, local time) of the Monday of now's week.
    Q_INVOKABLE static QDateTime beginOfWeek(const QDateTime& now);
    // One calendar month later; the day is clamped to the month's length.
    Q_INVOKABLE static QDateTime addMonth(const QDateTime& now);
    // One calendar month earlier; the day is clamped to the month's length.
    Q_INVOKABLE static QDateTime subMonth(const QDateTime& now);
    // ISO 8601 date-time of parseString(value); invalid when it does not read.
    Q_INVOKABLE static QDateTime parseDateTime(const QJsonValue& value);
    // "dd.MM.yyyy" at local midnight; invalid when it does not match.
    Q_INVOKABLE static QDateTime parseDate(const QString& value);

    // Whole numbers within 32 bits (as number or base-10 string), else defaultValue.
    Q_INVOKABLE static int parseInt(const QJsonValue& value, int defaultValue = -1);
    // A number as it is, a string read as a double; everything else 0.
    Q_INVOKABLE static double parseDouble(const QJsonValue& value);

    // True for an optional "+" followed by digits, "*" and "#" only.
    Q_INVOKABLE static bool isPhoneNumber(const QString& number);
    // The longest number the program dials, in its dialled form. Real numbers
    // and service codes stay far below; the SIP library's address parsing
    // slows down with the square of the length.
    static constexpr qsizetype longestDialableNumber = 64;
    // isPhoneNumber, and at most longestDialableNumber characters once a
    // leading "+" is dialled as "00".
    static bool isDialableNumber(const QString& number);
    // The link scheme the text begins with (case-sensitive: "tel:",
    // "callto:", "sip:" or "sips:"); empty for any other text.
    static QLatin1String linkScheme(const QString& text);
    // True for a national number with the trunk prefix: "0" but not "00".
    Q_INVOKABLE static bool isDomesticSwedishNumber(const QString& number);
    // A caller number as a search takes it: a leading "+" and the ASCII
    // digits, every other character dropped; empty when no digit is left.
    static QString searchableNumber(const QString& number);
    // National significant part, so the international and domestic forms compare equal.
    Q_INVOKABLE static QString trimCountryCode(const QString& number);

    // True when s reads as "dd.MM.yyyy".
    Q_INVOKABLE static bool isDateValid(const QString& s);

    // Dialable ASCII form: scheme and SIP host removed, leading "+" as "00",
    // only digits (and "*" / "#" when allowed) kept.
    Q_INVOKABLE static QByteArray sanitizePhoneNumber(const QString& number, bool allowStar = true,
                                                      bool allowHash = false);

    // Duration as [Nd ][hh:]mm:ss; "00:00" for zero or less.
    Q_INVOKABLE static QString formatSecs(int secs);

    // Turns web and mail addresses of http, https, ftp, ftps, news and mailto into
    // styled anchors; the linked texts are appended to links when given. The text
    // must already be HTML-escaped.
    Q_INVOKABLE static QString fixLinks(const QString& s, QStringList* links = nullptr);
    // Text emoticons :) :D :( ;) (with or without "-") as emoji.
    Q_INVOKABLE static QString fixEmoji(const QString& value);
    // Decodes &lt; &gt; &quot; &#39; &#039; &apos; and, last, &amp;.
    Q_INVOKABLE static QString decodeHtmlEntities(const QString& s);
    // Safe rich text of a chat message: entities decoded, emoji, HTML-escaped, linked.
    Q_INVOKABLE static QString toDisplayHtml(const QString& raw, QStringList* links = nullptr);
    // toDisplayHtml for what other people wrote (chat messages): only http,
    // https and mailto addresses become anchors, yet links lists every
    // address found, ftp, ftps and news ones too.
    static QString toSafeDisplayHtml(const QString& raw, QStringList* links = nullptr);
    // fixLinks for what other people wrote (an operator note): only http,
    // https and mailto addresses become anchors; every other scheme stays
    // plain text. The text must already be HTML-escaped.
    static QString fixWebLinks(const QString& s);
    // Opens a link of a view's text outside the program when its scheme is
    // http, https or mailto; any other link is refused with a warning. True
    // when the desktop took it.
    Q_INVOKABLE static bool openWebLink(const QString& url);
    // Hands a mailto address to the desktop's mail program. False, with a
    // log record that names neither the address nor its text, when the
    // desktop has no way to open it: the caller tells the user.
    Q_INVOKABLE static bool openMail(const QString& url);
    // The user's download folder as a file URL, made when missing: where a
    // save dialog opens.
    Q_INVOKABLE static QUrl downloadFolder();

    // True when the decoded path of url ends in an image file extension.
    Q_INVOKABLE static bool isImageUrl(const QString& url);
    // Local file path of a file URL; empty for any other URL.
    Q_INVOKABLE static QString qmlUrlToFilePath(const QString& url);
    // True when the file's SHA-1 equals sha1 (hex, any case); false when unreadable.
    Q_INVOKABLE static bool validateFile(const QString& fileName, const QString& sha1);

    // The number a tel:, callto:, sip: or sips: link names, read as the URI
    // it is: a tel: or callto: number without its parameters (an extension
    // is not dialled), the user part of a SIP address without its
    // parameters; percent-decoded once, then taken by writtenNumber (a SIP
    // address without user part only as a plain number). Empty for any
    // other text.
    Q_INVOKABLE static QString numberFromLink(const QString& link);
    // A number as people write it, "+46 70-123.45.67": without its visual
    // separators (- . ( ) and blanks) when the rest is an optional "+" and
    // digits and "*" that isDialableNumber takes; empty otherwise. "#" is
    // refused, since the calls manager never dials it.
    static QString writtenNumber(const QString& text);

    // 12 random letters and digits from the system's secure generator.
    Q_INVOKABLE static QString randomString();

    // Machine-bound data folder (logs, crash data); created on every call.
    Q_INVOKABLE static QString localDir();
    // Roaming data folder; created on every call.
    Q_INVOKABLE static QString sharedDir();
    // Cache folder inside the roaming folder; created on every call.
    Q_INVOKABLE static QString cacheDir();
    // Installed assets beside the executable (ZUV_ASSETS_DIR overrides it).
    Q_INVOKABLE static QString assetsDir();
    // File URL of the icon name in the assets; empty for an empty name.
    Q_INVOKABLE static QString getImage(const QString& name);

    // d in the default locale's language; with "ddd" or "MMM" in the format
    // every blank-separated word starts with a capital.
    Q_INVOKABLE static QString formatDate(const QDateTime& d, const QString& format);
    // Portable key-sequence text of a key code and Qt modifier flags, e.g. "Ctrl+Shift+A".
    Q_INVOKABLE static QString inputKeyToShortcutSequence(int key, int modifiers);
};

} // namespace zuv
