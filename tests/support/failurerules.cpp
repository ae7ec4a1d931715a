/*
 * Parses JSON objects into rules and hands a request the first stored rule that fits it. add
 * checks a rule before storing it, so take can rely on its path and status. The order of adding is
 * the precedence.
 */
#include "tests/support/failurerules.h"

#include "tests/fakeplatform/routetable.h"
#include "tests/support/fakeanswer.h"

failureRules::failureRules(const QStringList& families)
    : m_families(families)
{
}

bool failureRules::add(const QJsonObject& value, QString* error)
{
    rule failure;
    failure.family = value.value("family").toString("*");
    // Stored in upper case and compared as it is in take, so the caller must pass the request's
    // method in upper case.
    failure.method = value.value("method").toString("*").toUpper();
    failure.path = value.value("path").toString();
    failure.status = value.value("status").toInt(0);
    failure.delayMs = value.value("delayMs").toInt(0);
    failure.remaining = value.value("times").toInt(0);
    failure.body = value.value("body").toString().toUtf8();
    if ((failure.family != "*" && !m_families.contains(failure.family)) || !failure.path.startsWith('/')
        || failure.delayMs < 0 || failure.remaining < 0
        || (failure.status != 0 && !fakeAnswer::isSendableStatus(failure.status))) {
        *error = QStringLiteral("failure needs a path starting with /, a sendable status, no negative numbers "
                                "and a known family or none");
        return false;
    }
    m_rules.append(failure);
    return true;
}

std::optional<failureRules::rule> failureRules::take(const QString& family, const QString& method,
                                                     const QString& path)
{
    for (qsizetype i = 0; i < m_rules.size(); ++i) {
        rule& candidate = m_rules[i];
        const bool applies = (candidate.family == "*" || candidate.family == family)
                             && (candidate.method == "*" || candidate.method == method)
                             && routeTable::matches(candidate.path, path);
        if (!applies)
            continue;
        // Copied first, because removeAt destroys the element that candidate refers to. With
        // "times" 2, the first take leaves 1 and the second reaches 0 and drops the rule; a rule
        // added with 0 skips the countdown and stays.
        const rule taken = candidate;
        if (candidate.remaining > 0 && --candidate.remaining == 0)
            m_rules.removeAt(i);
        return taken;
    }
    return std::nullopt;
}
