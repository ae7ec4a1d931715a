/*
 * Fits the shared help desk look-up to Zendesk. The constructor gives the base class its paths and
 * log texts, and the overrides build the account and the query, read the user's name from the
 * reply and pass results on as this class's signals.
 */
#include "integrations/zendesk.h"

#include "base/utility.h"

namespace zuv {

zendesk::zendesk(const integrationsContext& context, QObject* parent)
    : helpdeskConnector(context,
                        {QStringLiteral("/api/v2/search.json"), QStringLiteral("/agent/users/"),
                         QStringLiteral("/tickets"), {}, QStringLiteral("testNumber: zendesk settings unavailable"),
                         QStringLiteral("processJson: zendesk settings unavailable")},
                        parent)
{
}

zuvPref::zendeskIntegration* zendesk::settings() const
{
    return selected(&zuvPref::user::zendeskIntegration);
}

zuvPref::localIntegration* zendesk::section() const
{
    return settings();
}

std::optional<helpdeskConnector::account> zendesk::searchAccount() const
{
    const zuvPref::zendeskIntegration* own = settings();
    // All three values are needed to sign in, so a missing section or a single empty value means
    // there is no account to search with.
    if (!own || own->email().isEmpty() || own->domain().isEmpty() || own->token().isEmpty())
        return std::nullopt;
    // Zendesk tells an API token from a password by the "/token" after the e-mail address; the
    // token itself follows the colon.
    return account{own->domain(), own->email() + QStringLiteral("/token:") + own->token()};
}

QUrlQuery zendesk::searchQuery(const QString& number) const
{
    return searchItem(QStringLiteral("query"), number);
}

// {"count", "results": [{"id", "name", ...}]}
std::optional<helpdeskConnector::answer> zendesk::read(const QJsonObject& reply) const
{
    return firstOfCount(reply, QStringLiteral("results"), [](const QJsonObject& user) {
        return utility::parseString(user.value(QLatin1String("name")));
    });
}

void zendesk::announceFound(const QString& number, const QString& name, const QString& url, bool autoOpen)
{
    Q_EMIT zendeskInfoFound(number, name, url, autoOpen);
}

void zendesk::announceAuthorization(bool success)
{
    Q_EMIT zendeskAuthorizationFinished(success);
}

} // namespace zuv
