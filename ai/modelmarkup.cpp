/*
 * Turns model output into restricted rich text in two passes built on one rewriting loop. The
 * outer pass splits the text at tags and rebuilds or escapes them; the text between goes through
 * the inner pass, which splits it at web addresses and escapes the rest. Both passes must cover
 * the gaps and the tail, or raw markup would slip through.
 */
#include "ai/modelmarkup.h"

#include <QRegularExpression>
#include <QSet>

#include <functional>

namespace zuv {

namespace {

const QSet<QString>& allowedTags()
{
    static const QSet<QString> tags{"b",  "strong", "i",  "em", "u",    "s",   "code", "pre",
                                    "br", "p",      "ul", "ol", "li", "span", "sub", "sup"};
    return tags;
}

const QRegularExpression& tagPattern()
{
    // Needs a letter after the bracket and a closing bracket, so "a < b" is left to the text pass
    // and escaped there.
    static const QRegularExpression pattern(QStringLiteral("<\\s*(/?)\\s*([A-Za-z][A-Za-z0-9]*)\\b[^<>]*>"));
    return pattern;
}

const QRegularExpression& addressPattern()
{
    static const QRegularExpression pattern(QStringLiteral("https?://[^\\s<>\"']+"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// Each match of pattern through onMatch, the text between them through onText.
QString rewrite(const QString& text, const QRegularExpression& pattern,
                const std::function<QString(const QString&)>& onText,
                const std::function<QString(const QRegularExpressionMatch&)>& onMatch)
{
    QString result;
    qsizetype done = 0;
    auto matches = pattern.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        result += onText(text.mid(done, match.capturedStart() - done));
        result += onMatch(match);
        done = match.capturedEnd();
    }
    return result + onText(text.mid(done));
}

} // namespace

QString modelMarkup::safeHtml(const QString& modelText)
{
    const QString text = modelText.size() > maxLength ? modelText.left(maxLength) + QChar(0x2026) : modelText;
    return rewrite(text, tagPattern(), &modelMarkup::linkedText, [](const QRegularExpressionMatch& tag) {
        const QString name = tag.captured(2).toLower();
        // Rebuilt from slash and name alone, so "<B class=x>" becomes "<b>", while "<img src=x>"
        // is escaped whole.
        return allowedTags().contains(name) ? '<' + tag.captured(1) + name + '>' : tag.captured().toHtmlEscaped();
    });
}

QString modelMarkup::linkedText(const QString& text)
{
    return rewrite(text, addressPattern(), &QString::toHtmlEscaped, [](const QRegularExpressionMatch& address) {
        // A single arg call fills both places, so "%20" in an address is not taken for a
        // placeholder.
        return QStringLiteral("<a href=\"%1\">%1</a>").arg(address.captured().toHtmlEscaped());
    });
}

} // namespace zuv
