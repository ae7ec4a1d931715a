/*
 * Fits the shared help desk look-up to SupportPal. The constructor gives the base class the API
 * and page paths and the log texts, and the overrides supply what differs here: the account, the
 * phone query, the name taken from a reply and the signals that announce a result. The class adds
 * no state of its own and asks for its settings section again whenever it needs it.
 */
#include "integrations/supportpal.h"

#include "base/utility.h"

namespace zuv {

supportpal::supportpal(const integrationsContext& context, QObject* parent)
    : helpdeskConnector(context,
                        {QStringLiteral("/api/user/user"), QStringLiteral("/admin/user/manage/"),
                         QStringLiteral("/ticket"), {}, QStringLiteral("testNumber: supportpal settings unavailable"),
                         QStringLiteral("processJson: supportpal settings unavailable")},
                        parent)
{
}

zuvPref::supportpalIntegration* supportpal::settings() const
{
    return selected(&zuvPref::user::supportpalIntegration);
}

zuvPref::localIntegration* supportpal::section() const
{
    return settings();
}

std::optional<helpdeskConnector::account> supportpal::searchAccount() const
{
    return tokenAccount(settings());
}

// A national number (0...) is searched with the user's country code, an
// international one written 00... with its "+".
QUrlQuery supportpal::searchQuery(const QString& number) const
{
    QString international = number;
    // "00" has to be tested before "0", which it also begins with: 004930123 becomes +4930123 and
    // gets no second country code. Without settings a national number is searched as it stands.
    if (number.startsWith(QLatin1String("00")))
        international = QLatin1Char('+') + number.mid(2);
    else if (number.startsWith(QLatin1Char('0')) && settings())
        international = utility::searchableNumber(settings()->countryCode()) + number.mid(1);
    return searchItem(QStringLiteral("phone"), international);
}

// {"count", "data": [{"id", "formatted_name", "organisation": {"name"}}]}
std::optional<helpdeskConnector::answer> supportpal::read(const QJsonObject& reply) const
{
    return firstOfCount(reply, QStringLiteral("data"), [](const QJsonObject& user) {
        QString name = utility::parseString(user.value(QLatin1String("formatted_name")));
        const QString organisation =
            utility::parseString(user.value(QLatin1String("organisation")).toObject().value(QLatin1String("name")));
        // The check keeps a trailing space off the name of a user without an organisation.
        if (!organisation.isEmpty())
            name += QLatin1Char(' ') + organisation;
        return name;
    });
}

void supportpal::announceFound(const QString& number, const QString& name, const QString& url, bool autoOpen)
{
    Q_EMIT supportpalInfoFound(number, name, url, autoOpen);
}

void supportpal::announceAuthorization(bool success)
{
    Q_EMIT supportpalAuthorizationFinished(success);
}

} // namespace zuv
