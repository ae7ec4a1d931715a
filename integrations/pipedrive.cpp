#include "integrations/pipedrive.h"

#include "base/deployment.h"
#include "base/logger.h"
#include "base/utility.h"
#include "integrations/oauthredirectlistener.h"
#include "settings/pipedriveintegration.h"
#include "settings/user.h"

#include <QJsonArray>
#include <QJsonObject>

namespace zuv {

namespace {

const QString pipedriveModule = QStringLiteral("pipedrive");

// The redirect address registered with Pipedrive is the platform's relay,
// which sends the browser on to the local listener with the code and the
// state: to the listener, which holds the port on both loopback addresses.
oauthGrant::service pipedriveService()
{
    const quint16 port = deployment::pipedriveRedirectPort();
    const QString oauth = deployment::pipedriveOAuthUrl();
    const QString api = QUrl(deployment::apiUrl()).adjusted(QUrl::StripTrailingSlash).toString();
    return {QUrl(oauth + QStringLiteral("/oauth/authorize")),
            QUrl(oauth + QStringLiteral("/oauth/token")),
            port,
            api + QStringLiteral("/redirect/http://%1:%2").arg(oauthRedirectListener::host()).arg(port),
            {QStringLiteral("contacts.read")},
            pipedriveModule};
}

} // namespace

pipedrive::pipedrive(const integrationsContext& context, QObject* parent)
    : oauthConnector(context, pipedriveService(), {false, QStringLiteral("Revoking authorization")}, parent)
{
    connect(&grant(), &oauthGrant::tokensReceived, this, &pipedrive::takeTokenReply);
}

pipedrive::~pipedrive() = default;

zuvPref::oauthIntegration* pipedrive::sectionOf(zuvPref::user& account) const
{
    return account.pipedriveIntegration();
}

zuvPref::pipedriveIntegration* pipedrive::settings() const
{
    return qobject_cast<zuvPref::pipedriveIntegration*>(section());
}

// The company's API address is taken only under the Pipedrive domain: the
// bearer token goes there.
void pipedrive::takeTokenReply(const QVariantMap& values)
{
    if (!values.contains(QStringLiteral("api_domain")))
        return;
    const QString domain = values.value(QStringLiteral("api_domain")).toString();
    if (!settings()) {
        logger::instance()->warning(pipedriveModule,
                                    QStringLiteral("tokensReceived: settings not initialized, api_domain ignored"));
        return;
    }
    if (!isPipedriveAddress(QUrl(domain, QUrl::StrictMode))) {
        logger::instance()->warning(pipedriveModule, QStringLiteral("api_domain outside the Pipedrive domain refused"),
                                    QUrl(domain).host());
        return;
    }
    settings()->setApiDomain(domain);
    grant().note(QStringLiteral("will use api_domain = "), QStringLiteral("[%1]").arg(domain));
}

// The section's own switch, which also empties what it keeps of the
// sign-in.
void pipedrive::forgetAccount()
{
    settings()->setEnabled(false);
    settings()->setRefreshToken({});
    settings()->setApiDomain({});
}

// Signed in without a company API address to trust, nothing can be looked
// up: that is no success.
bool pipedrive::readyToSearch() const
{
    return isPipedriveAddress(QUrl(settings()->apiDomain()));
}

bool pipedrive::isPipedriveAddress(const QUrl& address)
{
    const QString domain = deployment::pipedriveDomain().toLower();
    const QString host = address.host().toLower();
    return address.isValid() && address.scheme() == QLatin1String("https") && address.userInfo().isEmpty()
           && !domain.isEmpty() && (host == domain || host.endsWith(QLatin1Char('.') + domain));
}

QString pipedrive::apiAddress(const QString& path) const
{
    const QString base = settings() ? settings()->apiDomain() : QString();
    return QUrl(base).adjusted(QUrl::StripTrailingSlash).toString() + path;
}

// The token goes only to the company's API under the Pipedrive domain.
bool pipedrive::mayCarryToken(const QUrl& address) const
{
    if (isPipedriveAddress(address))
        return true;
    logger::instance()->warning(pipedriveModule, QStringLiteral("request outside the Pipedrive domain not sent"),
                                address.host());
    return false;
}

QUrl pipedrive::searchAddress(const QString& cleaned) const
{
    QUrl address(apiAddress(QStringLiteral("/api/v1/persons/search")));
    grant().note(QStringLiteral("LookupNumber using uri: "), QStringLiteral("[%1]").arg(address.toString()));
    // Partial matches count: the company may keep numbers without "+".
    address.setQuery(QStringLiteral("term=") + QString::fromLatin1(QUrl::toPercentEncoding(cleaned))
                         + QStringLiteral("&fields=phone&exact_match=false"),
                     QUrl::StrictMode);
    return address;
}

// Only the first item counts. A person without a name is no hit, but a
// trigger still opens the person's page.
void pipedrive::readSearch(const QJsonObject& answer, const lookup& running)
{
    if (!utility::parseBool(answer.value(QStringLiteral("success")), false)) {
        logger::instance()->warning(pipedriveModule, QStringLiteral("Search failed"));
        failSearch(running);
        return;
    }
    std::optional<lookupCache::record> found;
    QString page;
    const QJsonArray items = answer.value(QStringLiteral("data")).toObject().value(QStringLiteral("items")).toArray();
    if (!items.isEmpty()) {
        const QJsonObject item = items.first().toObject().value(QStringLiteral("item")).toObject();
        const QJsonObject organization = item.value(QStringLiteral("organization")).toObject();
        const QString personId = QString::number(utility::parseInt(item.value(QStringLiteral("id"))));
        const QString name = utility::parseString(item.value(QStringLiteral("name")));
        const QString company = utility::parseString(organization.value(QStringLiteral("name")));
        // A decimal id: the page stays on the company's own host.
        const QString candidate = apiAddress(QStringLiteral("/person/") + personId);
        page = isPipedriveAddress(QUrl(candidate)) ? candidate : QString();
        // "Ada Lovelace Analytical Engines": the name, then the organization.
        if (!name.isEmpty())
            found = lookupCache::record{company.isEmpty() ? name : name + QLatin1Char(' ') + company, page};
        grant().note(QStringLiteral("Id: %1, Name: %2, Companyid: %3, Company: %4")
                         .arg(personId, name, QString::number(utility::parseInt(organization.value(QStringLiteral("id")))),
                              company));
    }
    completeSearch(running, found, page);
    grant().note(QStringLiteral("finished processing contact results.."));
}

} // namespace zuv
