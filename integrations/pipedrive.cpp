#include "integrations/pipedrive.h"

#include "base/deployment.h"
#include "base/logger.h"
#include "base/timesource.h"
#include "base/utility.h"
#include "calls/call.h"
#include "calls/callcontact.h"
#include "integrations/integrationscontext.h"
#include "settings/pipedriveintegration.h"
#include "settings/user.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>

namespace zuv {

namespace {

const QString pipedriveModule = QStringLiteral("pipedrive");

// The redirect address registered with Pipedrive is the platform's relay,
// which sends the browser on to the local listener with the code and the
// state.
oauthGrant::service pipedriveService()
{
    const quint16 port = deployment::pipedriveRedirectPort();
    const QString oauth = deployment::pipedriveOAuthUrl();
    const QString api = QUrl(deployment::apiUrl()).adjusted(QUrl::StripTrailingSlash).toString();
    return {QUrl(oauth + QStringLiteral("/oauth/authorize")),
            QUrl(oauth + QStringLiteral("/oauth/token")),
            port,
            api + QStringLiteral("/redirect/http://localhost:%1").arg(port),
            {QStringLiteral("contacts.read")},
            pipedriveModule};
}

} // namespace

// One person search: what it was asked with and what it found. It refers to
// the cache only by the cache's generation.
struct pipedrive::search
{
    QString number;
    bool autoOpen = false;
    quint64 generation = 0;
    QString name;
    QString organization;
    QString url;

    // "Ada Lovelace Analytical Engines": the name, then the organization.
    QString displayName() const
    {
        return organization.isEmpty() ? name : name + QLatin1Char(' ') + organization;
    }
};

pipedrive::pipedrive(const integrationsContext& context, QObject* parent)
    : QObject(parent)
    , m_context(context)
    , m_grant(pipedriveService(), &m_network, context.time())
{
    connect(&m_grant, &oauthGrant::openBrowser, this, [this](const QUrl& page) { m_context.openUrl(page); });
    connect(&m_grant, &oauthGrant::tokensReceived, this, &pipedrive::takeTokenReply);
    connect(&m_grant, &oauthGrant::granted, this, [this] {
        if (logger::instance()->logIntegrationsEvents())
            logger::instance()->info(pipedriveModule, QStringLiteral("pipedrive authorization granted"));
        emitAuthorizationState();
    });
    connect(&m_grant, &oauthGrant::failed, this, [this] { Q_EMIT authorized(false); });
}

pipedrive::~pipedrive() = default;

bool pipedrive::isEnabled() const
{
    return m_settings && m_settings->enabled();
}

void pipedrive::appAuthorizationSuccess()
{
    zuvPref::user* account = m_context.sharedPreferences();
    if (account) {
        if (m_settings && m_settings != account->pipedriveIntegration())
            disconnect(m_settings, nullptr, this, nullptr);
        m_settings = account->pipedriveIntegration();
        m_grant.setSection(m_settings);
        connect(m_settings, &zuvPref::pipedriveIntegration::dataChanged, this, &pipedrive::settingsChanged,
                Qt::UniqueConnection);
    }
    if (isEnabled() && !isAuthorized())
        authorize();
}

void pipedrive::authorize()
{
    if (!m_settings)
        return;
    if (!m_settings->enabled()) {
        if (isAuthorized() || m_grant.isRunning())
            revokeAuthorization();
        return;
    }
    m_grant.note(QStringLiteral("authorize() called.."));
    if (isAuthorized())
        emitAuthorizationState();
    else
        m_grant.signIn();
}

// Switching on signs nobody in: the views and the next login call authorize.
void pipedrive::settingsChanged()
{
    if (m_settings && !m_settings->enabled() && (isAuthorized() || m_grant.isRunning())) {
        m_grant.note(QStringLiteral("pipedrive->SettingsChanged()"), QStringLiteral("Revoking authorization"));
        revokeAuthorization();
    }
}

// The company's API address is taken only under the Pipedrive domain: the
// bearer token goes there.
void pipedrive::takeTokenReply(const QVariantMap& values)
{
    if (!values.contains(QStringLiteral("api_domain")))
        return;
    const QString domain = values.value(QStringLiteral("api_domain")).toString();
    if (!m_settings) {
        logger::instance()->warning(pipedriveModule,
                                    QStringLiteral("tokensReceived: settings not initialized, api_domain ignored"));
        return;
    }
    if (!isPipedriveAddress(QUrl(domain, QUrl::StrictMode))) {
        logger::instance()->warning(pipedriveModule, QStringLiteral("api_domain outside the Pipedrive domain refused"),
                                    QUrl(domain).host());
        return;
    }
    m_settings->setApiDomain(domain);
    m_grant.note(QStringLiteral("will use api_domain = "), QStringLiteral("[%1]").arg(domain));
}

// Local only: nothing is sent to Pipedrive. The tokens go first, so that the
// section's changes below find nothing left to revoke.
void pipedrive::revokeAuthorization()
{
    m_grant.note(QStringLiteral("revoke authorization"));
    m_grant.forget();
    m_settings->setEnabled(false);
    m_settings->setRefreshToken({});
    m_settings->setApiDomain({});
    cleanCache();
    m_trigger.clear();
    emitAuthorizationState();
}

// Signed in without a company API address to trust, nothing can be looked
// up: that is no success.
void pipedrive::emitAuthorizationState()
{
    Q_EMIT authorized(isEnabled() && isAuthorized() && isPipedriveAddress(QUrl(m_settings->apiDomain())));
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
    const QString base = m_settings ? m_settings->apiDomain() : QString();
    return QUrl(base).adjusted(QUrl::StripTrailingSlash).toString() + path;
}

// The token goes only to the company's API under the Pipedrive domain.
QNetworkReply* pipedrive::sendAuthorizedGet(const QUrl& address)
{
    if (!isPipedriveAddress(address)) {
        logger::instance()->warning(pipedriveModule, QStringLiteral("request outside the Pipedrive domain not sent"),
                                    address.host());
        return nullptr;
    }
    return m_grant.authorizedGet(address, maxReplyBytes);
}

void pipedrive::cleanCache()
{
    m_cache.clear();
}

void pipedrive::lookupNumber(const QString& number, bool autoOpen)
{
    if (!m_settings || !isAuthorized())
        return;
    const QString cleaned = lookupCache::cleanupNumberBeforeLookup(number);
    if (cleaned.isEmpty())
        return;
    m_grant.note(QStringLiteral("lookupNumber()"),
         number + QStringLiteral(", autoOpen=") + (autoOpen ? QStringLiteral("true") : QStringLiteral("false")));
    qint64 elapsed = 0;
    switch (m_cache.check(number, m_context.time()->now().toSecsSinceEpoch(), autoOpen, &elapsed)) {
    case lookupCache::step::report: {
        const lookupCache::record found = *m_cache.found(number);
        Q_EMIT contactInfoFound(number, found.name, found.url, autoOpen);
        if (autoOpen && !found.url.isEmpty())
            m_context.openUrl(QUrl(found.url));
        return;
    }
    case lookupCache::step::wait:
        m_grant.note(QStringLiteral("lookupNumber"),
             QStringLiteral("Ignoring search request b.c.o query was recently issued, %1 seconds have elapsed since "
                            "last check for: %2")
                 .arg(elapsed)
                 .arg(number));
        return;
    case lookupCache::step::send:
        break;
    }
    QUrl address(apiAddress(QStringLiteral("/api/v1/persons/search")));
    m_grant.note(QStringLiteral("LookupNumber using uri: "), QStringLiteral("[%1]").arg(address.toString()));
    // Partial matches count: the company may keep numbers without "+".
    address.setQuery(QStringLiteral("term=") + QString::fromLatin1(QUrl::toPercentEncoding(cleaned))
                         + QStringLiteral("&fields=phone&exact_match=false"),
                     QUrl::StrictMode);
    const auto running = std::make_shared<search>(search{number, autoOpen, m_cache.generation(), {}, {}, {}});
    QNetworkReply* reply = sendAuthorizedGet(address);
    if (!reply) {
        m_cache.fail(number, running->generation);
        return;
    }
    connect(reply, &QNetworkReply::finished, &m_replies, [this, reply, running] {
        reply->deleteLater();
        processContactSearchReply(*reply, running);
    });
}

// A failed search is not remembered: the number is asked again next time.
// Only the first item counts.
void pipedrive::processContactSearchReply(QNetworkReply& reply, const searchPointer& running)
{
    if (m_grant.failedApiReply(reply, QStringLiteral("pipedriveapi"))) {
        m_cache.fail(running->number, running->generation);
        return;
    }
    const QJsonObject result = QJsonDocument::fromJson(reply.readAll()).object();
    if (!utility::parseBool(result.value(QStringLiteral("success")), false)) {
        logger::instance()->warning(pipedriveModule, QStringLiteral("Search failed"));
        m_cache.fail(running->number, running->generation);
        return;
    }
    const QJsonArray items =
        result.value(QStringLiteral("data")).toObject().value(QStringLiteral("items")).toArray();
    if (!items.isEmpty()) {
        const QJsonObject item = items.first().toObject().value(QStringLiteral("item")).toObject();
        const QJsonObject organization = item.value(QStringLiteral("organization")).toObject();
        const QString personId = QString::number(utility::parseInt(item.value(QStringLiteral("id"))));
        running->name = utility::parseString(item.value(QStringLiteral("name")));
        running->organization = utility::parseString(organization.value(QStringLiteral("name")));
        // A decimal id: the page stays on the company's own host.
        const QString page = apiAddress(QStringLiteral("/person/") + personId);
        running->url = isPipedriveAddress(QUrl(page)) ? page : QString();
        m_grant.note(QStringLiteral("Id: %1, Name: %2, Companyid: %3, Company: %4")
                 .arg(personId, running->name,
                      QString::number(utility::parseInt(organization.value(QStringLiteral("id")))),
                      running->organization));
    }
    processContactSearchCompleted(running);
    m_grant.note(QStringLiteral("finished processing contact results.."));
}

// The answer of a cache cleaned meanwhile is dropped. A person without a
// name is no hit, but a trigger still opens the person's page.
void pipedrive::processContactSearchCompleted(const searchPointer& running)
{
    std::optional<lookupCache::record> found;
    if (!running->name.isEmpty())
        found = lookupCache::record{running->displayName(), running->url};
    bool pendingOpen = false;
    if (!m_cache.finish(running->number, running->generation, found, &pendingOpen))
        return;
    const bool open = running->autoOpen || pendingOpen;
    if (found)
        Q_EMIT contactInfoFound(running->number, found->name, found->url, open);
    if (open && !running->url.isEmpty())
        m_context.openUrl(QUrl(running->url));
}

void pipedrive::processCallChange()
{
    auto* changed = qobject_cast<zuv::call*>(sender());
    if (!changed)
        return;
    const QString number = changed->firstCallContact() ? changed->firstCallContact()->number() : QString();
    m_trigger.evaluate(*changed, m_settings.data(),
                       [this, number](bool autoOpen) { lookupNumber(number, autoOpen); });
}

} // namespace zuv
