/*
 * Supplies the Freshdesk part of a contact search whose course the base class steers: the account
 * and query that go out, the reading of the reply, and the signals that carry the outcome. The
 * base asks for searchAccount first, then searchQuery, and hands the JSON reply to read. The
 * settings are fetched anew on each call, so a changed country code counts from the next search
 * on.
 */
#include "integrations/freshdesk.h"

#include "base/utility.h"

#include <QJsonArray>

namespace zuv {

freshdesk::freshdesk(const integrationsContext& context, QObject* parent)
    : helpdeskConnector(context,
                        {QStringLiteral("/api/v2/search/contacts"), QStringLiteral("/a/contacts/"), {},
                         QStringLiteral("freshdesk"),
                         QStringLiteral("testNumber: settings not initialized, number test aborted"), {}},
                        parent)
{
}

zuvPref::freshdeskIntegration* freshdesk::settings() const
{
    return selected(&zuvPref::user::freshdeskIntegration);
}

zuvPref::localIntegration* freshdesk::section() const
{
    return settings();
}

std::optional<helpdeskConnector::account> freshdesk::searchAccount() const
{
    return tokenAccount(settings());
}

QStringList freshdesk::numberForms(const QString& number) const
{
    // Without settings or a country code this is empty; a number with "+" then goes out unchanged,
    // and others get a form with and one without the leading zero.
    const QString countryCode = settings() ? utility::searchableNumber(settings()->countryCode()) : QString();
    QString local = number;
    if (local.startsWith(QLatin1String("00")))
        local = QLatin1Char('+') + local.mid(2);
    // A number of another country is searched only as it stands.
    if (!countryCode.isEmpty() && local.startsWith(countryCode))
        local = local.mid(countryCode.size());
    else if (local.startsWith(QLatin1Char('+')))
        return {local};
    if (local.startsWith(QLatin1Char('0')))
        local = local.mid(1);
    // With country code "+49", "0049301234", "+490301234" and "0301234" all end as {"+49301234",
    // "0301234"}, while "+33123456" has already returned alone.
    return {countryCode + local, QLatin1Char('0') + local};
}

// "phone:'<n>' OR mobile:'<n>' OR ..." in double quotes, each form of the number.
QUrlQuery freshdesk::searchQuery(const QString& number) const
{
    QStringList terms;
    for (const QString& form : numberForms(number))
        terms << QStringLiteral("phone:'%1' OR mobile:'%1'").arg(form);
    return searchItem(QStringLiteral("query"), QLatin1Char('"') + terms.join(QLatin1String(" OR ")) + QLatin1Char('"'));
}

// {"results": [{"id", "name"}], "total"}
std::optional<helpdeskConnector::answer> freshdesk::read(const QJsonObject& reply) const
{
    // A reply without the array counts as a failed search, whereas an empty array is a valid
    // answer that nobody was found.
    if (!reply.value(QLatin1String("results")).isArray())
        return std::nullopt;
    answer said;
    const QJsonArray results = reply.value(QLatin1String("results")).toArray();
    if (!results.isEmpty()) {
        const QJsonObject first = results.first().toObject();
        said.found = personOf(first, utility::parseString(first.value(QLatin1String("name"))));
    }
    return said;
}

void freshdesk::announceFound(const QString& number, const QString& name, const QString& url, bool autoOpen)
{
    Q_EMIT freshdeskInfoFound(number, name, url, autoOpen);
}

void freshdesk::announceAuthorization(bool success)
{
    Q_EMIT freshdeskAuthorizationFinished(success);
}

} // namespace zuv
