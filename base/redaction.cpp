#include "base/redaction.h"

#include <QRegularExpression>

#include <array>

namespace zuv {

namespace {

// Names of fields whose value is secret (matched as part of a longer name,
// ignoring case: "refresh_token", "sipPassword", "X-Api-Key", "Set-Cookie").
constexpr auto secretNames =
    R"([\w\-]*(?:token|password|passwd|pwd|secret|api[_\-]?key|cookie|authorization|credential)[\w\-]*)";

struct rule
{
    QRegularExpression pattern;
    QString replacement;
};

const QList<rule>& rules()
{
    static const QList<rule> list = [] {
        const auto ci = QRegularExpression::CaseInsensitiveOption;
        const QString names = QString::fromLatin1(secretNames);
        return QList<rule>{
            // "Bearer abc", wherever it stands
            {QRegularExpression(R"(\b(bearer)\s+[A-Za-z0-9\-._~+/=]+)", ci),
             QStringLiteral("\\1 ***")},
            // "name": "value" and "name": value in JSON
            {QRegularExpression(QStringLiteral(R"(("%1"\s*:\s*)("(?:[^"\\]|\\.)*"|[^,}\s]+))").arg(names), ci),
             QStringLiteral("\\1\"***\"")},
            // The same inside a JSON string: \"name\": \"value\" (event frames carry
            // their events that way)
            {QRegularExpression(QStringLiteral(R"((\\"%1\\"\s*:\s*)(\\"(?:[^"\\]|\\[^"])*\\"|[^,}\s\\]+))").arg(names), ci),
             QStringLiteral(R"(\1\"***\")")},
            // Header lines, also inside a longer line: "Cookie: a=b; c=d",
            // "X-Api-Key: abc", "... Authorization: Basic abc"
            {QRegularExpression(QStringLiteral(R"((^|[\r\n\s])(%1\s*:\s*)[^\r\n]*)").arg(names), ci),
             QStringLiteral("\\1\\2***")},
            // name=value in query and form strings
            {QRegularExpression(QStringLiteral(R"((^|[?&;\s])(%1=)[^&\s;"']*)").arg(names), ci),
             QStringLiteral("\\1\\2***")},
            // user:password@ in URLs
            {QRegularExpression(R"((\b[a-z][a-z0-9+.\-]*://[^/\s:@]+:)[^/\s@]+@)", ci),
             QStringLiteral("\\1***@")},
            // What a mailto address carries after its recipient: a subject
            // and a body (a transcript, a caller's number), also where the
            // framework reports the address it could not open
            {QRegularExpression(R"((\bmailto:[^?\s'"]*)\?[^\s'"]+)", ci), QStringLiteral("\\1?***")},
            // The event channel's path form: /<3 digits>/<token>/websocket
            {QRegularExpression(R"((/\d{3}/)[^\s?#]+?(/websocket\b))"),
             QStringLiteral("\\1***\\2")},
            // The SAML sign-in's poll path: /saml/authed/<e-mail>/<cookie>
            {QRegularExpression(R"((/saml/authed/[^/\s?#]+/)[^/\s?#]+)"), QStringLiteral("\\1***")},
        };
    }();
    return list;
}

// Cheap test that skips the expressions for the many records that cannot
// hold a secret: one pass over the text, trying the markers only where a
// character can start one.
bool mayHoldSecret(QStringView text)
{
    static const QList<QLatin1StringView> markers = {
        QLatin1StringView("bearer"),        QLatin1StringView("token"),  QLatin1StringView("passw"),
        QLatin1StringView("pwd"),           QLatin1StringView("secret"), QLatin1StringView("key"),
        QLatin1StringView("cookie"),        QLatin1StringView("authorization"), QLatin1StringView("credential"),
        QLatin1StringView("@"),             QLatin1StringView("/websocket"),    QLatin1StringView("/saml/authed/"),
        QLatin1StringView("mailto:")};
    static const std::array<bool, 128> startsMarker = [] {
        std::array<bool, 128> starts{};
        for (const QLatin1StringView marker : markers)
            starts[marker.front().unicode()] = true;
        return starts;
    }();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar character = text[i].toLower();
        if (character.unicode() >= startsMarker.size() || !startsMarker[character.unicode()])
            continue;
        const QStringView rest = text.sliced(i);
        for (const QLatin1StringView marker : markers) {
            if (marker.front() == character && rest.startsWith(marker, Qt::CaseInsensitive))
                return true;
        }
    }
    return false;
}

bool isWordCharacter(QChar character)
{
    return character.isLetterOrNumber() || character == QLatin1Char('_');
}

bool isHexDigit(QChar character)
{
    return character.isDigit() || (character.toLower() >= QLatin1Char('a') && character.toLower() <= QLatin1Char('f'));
}

// A percent escape ("%2B" of an encoded "+") ends right before position.
bool followsPercentEscape(QStringView text, qsizetype position)
{
    return position >= 3 && text[position - 3] == QLatin1Char('%') && isHexDigit(text[position - 2]) &&
           isHexDigit(text[position - 1]);
}

// Digits of one run, which no letter or underscore touches: those inside a
// hexadecimal id or a word are part of a name, not a number. The letter of
// a percent escape before them is no word: "%2B4670..." is an encoded number.
bool isStandaloneRun(QStringView text, qsizetype begin, qsizetype end)
{
    const bool startsFree = begin == 0 || !isWordCharacter(text[begin - 1]) || followsPercentEscape(text, begin);
    return startsFree && (end == text.size() || !isWordCharacter(text[end]));
}

// Phone numbers and other long numbers keep only their last digits: enough
// to tell calls apart in a log, too little to dial or to identify anyone.
QString maskLongNumbers(const QString& text)
{
    QString result;
    qsizetype copied = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        if (!text[i].isDigit()) {
            ++i;
            continue;
        }
        const qsizetype begin = i;
        while (i < text.size() && text[i].isDigit())
            ++i;
        if (i - begin < redaction::longestNumber + 1 || !isStandaloneRun(text, begin, i))
            continue;
        result += QStringView(text).sliced(copied, begin - copied);
        result += QLatin1StringView(redaction::masked);
        result += QStringView(text).sliced(i - redaction::keptDigits, redaction::keptDigits);
        copied = i;
    }
    if (copied == 0)
        return text;
    result += QStringView(text).sliced(copied);
    return result;
}

} // namespace

QString redaction::mask(const QString& text)
{
    if (text.isEmpty())
        return text;
    QString result = text;
    if (mayHoldSecret(text)) {
        for (const rule& r : rules())
            result.replace(r.pattern, r.replacement);
    }
    return maskLongNumbers(result);
}

} // namespace zuv
