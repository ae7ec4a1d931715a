#include "app/base/redaction.h"

#include <QRegularExpression>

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
// hold a secret.
bool mayHoldSecret(const QString& text)
{
    static const QStringList markers = {"bearer", "token", "passw", "pwd",
                                        "secret", "key", "cookie", "authorization",
                                        "credential", "@", "/websocket", "/saml/authed/"};
    for (const QString& marker : markers) {
        if (text.contains(marker, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

QString redaction::mask(const QString& text)
{
    if (text.isEmpty() || !mayHoldSecret(text))
        return text;
    QString result = text;
    for (const rule& r : rules())
        result.replace(r.pattern, r.replacement);
    return result;
}

} // namespace zuv
