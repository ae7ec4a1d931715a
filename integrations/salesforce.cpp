/*
 * Signs the user in to Salesforce with the OAuth device flow, renews the session and looks callers
 * up through the REST API. authenticate renews with a stored refresh token or else requests a
 * device code, which is polled until tokens or a final error come; endSignIn closes either way and
 * lowers m_signingIn, which keeps two sign-ins from overlapping. A look-up goes from testNumber to
 * processContact, then through the lead's or the contact's details, and ends in found or missed,
 * which settle the number in the cache. The access token and the instance address are set together
 * and used by each look-up.
 */
#include "integrations/salesforce.h"

#include "base/deployment.h"
#include "base/logger.h"
#include "base/timer.h"
#include "base/timesource.h"
#include "base/utility.h"
#include "backend/apiurl.h"
#include "backend/networkrequest.h"
#include "backend/restapimanager.h"
#include "calls/call.h"
#include "calls/jsonrecord.h"
#include "integrations/integrationscontext.h"
#include "integrations/replysizelimit.h"
#include "settings/salesforceintegration.h"
#include "settings/user.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>

namespace zuv {

namespace {

// processContactDetails spells the same version as a path segment, so the two must change
// together.
const QString apiVersionPath = QStringLiteral("/services/data/v53.0");

// Only the values are escaped, so that an "&" or "=" inside a secret cannot split the field. Keys
// go out as written and must not contain such characters.
QByteArray form(const QList<std::pair<const char*, QString>>& fields)
{
    QByteArrayList pairs;
    for (const auto& [key, value] : fields)
        pairs << QByteArray(key) + '=' + utility::escape(value);
    return pairs.join('&');
}

// The search text: SOSL reads its reserved characters as operators.
QString soslTerm(const QString& text)
{
    static const QString reserved = QStringLiteral("?&|!{}[]()^~*:\\\"'+-");
    QString escaped;
    for (const QChar c : text) {
        // The backslash is itself in the list. One pass over the original text escapes each
        // character once: +4930 becomes \+4930, and the added backslash is not looked at again.
        if (reserved.contains(c))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return escaped;
}

// Keeps a path that the configured login address may have: a base of /x/ with /y gives /x/y, and a
// bare / gives /y. The path passed in must begin with a slash.
QUrl onLoginHost(const QString& path)
{
    QUrl address(deployment::salesforceLoginUrl());
    QString base = address.path();
    if (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    address.setPath(base + path);
    return address;
}

} // namespace

salesforce::salesforce(const integrationsContext& context, QObject* parent)
    : QObject(parent)
    , m_context(context)
    , m_pollTimer(context.time()->createTimer())
    , m_renewalTimer(context.time()->createTimer())
{
    // Single-shot, so the next poll is armed only after the previous answer was read and two polls
    // cannot overlap.
    m_pollTimer->setSingleShot(true);
    m_pollTimer->setInterval(pollIntervalMs);
    connect(m_pollTimer.get(), &timer::timeout, this, &salesforce::checkUserCode);
    // Runs once per successful sign-in; endSignIn arms it again after each renewal that succeeds.
    m_renewalTimer->setSingleShot(true);
    m_renewalTimer->setInterval(tokenRenewalMs);
    connect(m_renewalTimer.get(), &timer::timeout, this, [this] {
        // A sign-in under way brings fresh tokens itself, and its success restarts this timer.
        if (m_signingIn)
            return;
        // refreshToken relies on its caller to raise the flag; endSignIn lowers it.
        m_signingIn = true;
        refreshToken();
    });
}

salesforce::~salesforce() = default;

// Asked for anew at each step instead of being kept across requests, since the selected account
// can change while a reply is awaited.
zuvPref::salesforceIntegration* salesforce::section() const
{
    zuvPref::user* account = m_context.sharedPreferences();
    return account ? account->salesforceIntegration() : nullptr;
}

void salesforce::processCallChange()
{
    auto* changed = qobject_cast<zuv::call*>(sender());
    if (!changed)
        return;
    m_trigger.evaluate(*changed, section(), [this, changed](bool autoOpen) {
        testNumber(changed->firstCallContact()->number(), autoOpen);
    });
}

// Does nothing, and emits no salesforceAuthorizationFinished, when the section is missing or
// switched off or a sign-in is already running.
void salesforce::authenticate()
{
    zuvPref::salesforceIntegration* settings = section();
    if (!settings) {
        logger::instance()->warning(logger::classModule(this), QStringLiteral("authenticate: salesforce settings unavailable"));
        return;
    }
    if (!settings->enabled() || m_signingIn)
        return;
    // Raised before the request goes out: a request that cannot be sent is answered at once, and
    // endSignIn must find the flag up to lower it.
    m_signingIn = true;
    if (settings->refreshToken().isEmpty())
        requestDeviceCode();
    else
        refreshToken();
}

void salesforce::requestDeviceCode()
{
    const zuvPref::salesforceIntegration* settings = section();
    // The success flag is not needed: a failed reply lacks the codes, and verificationRequest ends
    // the sign-in on that.
    postToken(form({{"response_type", QStringLiteral("device_code")}, {"client_id", settings->clientId()}}),
              [this](const QJsonObject& reply, bool) { verificationRequest(reply); });
}

// The connect page on the login host is opened, not a verification_uri
// that the reply could point anywhere.
void salesforce::verificationRequest(const QJsonObject& reply)
{
    // Tokens, codes and addresses are taken as they stand, never decoded.
    const jsonRecord record(reply, this);
    const QString userCode = record.verbatim("user_code").value_or(QString());
    m_deviceCode = record.verbatim("device_code").value_or(QString());
    // Only the presence of this field is tested; its value is not used.
    const bool verifiable = !record.verbatim("verification_uri").value_or(QString()).isEmpty();
    if (userCode.isEmpty() || m_deviceCode.isEmpty() || !verifiable) {
        logger::instance()->warning(logger::classModule(this), QStringLiteral("verificationRequest: no device code"));
        endSignIn(false);
        return;
    }
    QUrl page = onLoginHost(QStringLiteral("/setup/connect"));
    // The code is already escaped, and tolerant mode leaves its percent sequences as they are;
    // decoded mode would turn each % into %25.
    page.setQuery(QStringLiteral("user_code=") + QString::fromLatin1(utility::escape(userCode)), QUrl::TolerantMode);
    // The views get the code before the browser opens, so it can be compared with the page as soon
    // as that appears.
    showDeviceSignIn(userCode, page);
    m_context.openUrl(page);
    m_pollTimer->start(pollIntervalMs);
}

// Empty arguments withdraw the code and the page. As the signal comes only on a real change,
// ending a plain token renewal, which showed nothing, does not stir the views.
void salesforce::showDeviceSignIn(const QString& userCode, const QUrl& page)
{
    if (userCode == m_userCode && page == m_verificationPage)
        return;
    m_userCode = userCode;
    m_verificationPage = page;
    Q_EMIT deviceSignInChanged();
}

void salesforce::checkUserCode()
{
    const zuvPref::salesforceIntegration* settings = section();
    if (!settings) {
        logger::instance()->warning(logger::classModule(this),
                                    QStringLiteral("checkUserCode: salesforce settings unavailable (no selected user)"));
        endSignIn(false);
        return;
    }
    // The success flag is dropped here because waiting for the user's consent is itself reported
    // as an OAuth error, which checkTokens reads from the body.
    postToken(form({{"grant_type", QStringLiteral("device")},
                    {"client_id", settings->clientId()},
                    {"client_secret", settings->clientSecret()},
                    {"code", m_deviceCode}}),
              [this](const QJsonObject& reply, bool) { checkTokens(reply); });
}

void salesforce::checkTokens(const QJsonObject& reply)
{
    const jsonRecord record(reply, this);
    const QString error = record.verbatim("error").value_or(QString());
    if (error == QLatin1String("authorization_pending")) {
        m_pollTimer->start();
        return;
    }
    if (error == QLatin1String("slow_down")) {
        // Each slow_down adds one more step to the wait. endSignIn sets the interval back, so one
        // slowed sign-in does not slow the next.
        m_pollTimer->start(m_pollTimer->interval() + slowDownStepMs);
        return;
    }
    zuvPref::salesforceIntegration* settings = section();
    const QString refresh = record.verbatim("refresh_token").value_or(QString());
    // takeTokens stands last because it stores the session: when an earlier test fails, it does
    // not run and the session in use stays as it was. A reply with no readable body has no refresh
    // token and ends here too.
    if (!error.isEmpty() || refresh.isEmpty() || !settings || !takeTokens(reply)) {
        logger::instance()->warning(logger::classModule(this), QStringLiteral("device sign-in ended without a session"), error);
        endSignIn(false);
        return;
    }
    // Stored only after the instance address was accepted, so a refused reply leaves no grant
    // behind.
    settings->setRefreshToken(refresh);
    endSignIn(true);
}

// Expects m_signingIn to be raised by the caller and hands each outcome on to endSignIn or to a
// new device sign-in.
void salesforce::refreshToken()
{
    zuvPref::salesforceIntegration* settings = section();
    if (!settings) {
        logger::instance()->warning(logger::classModule(this), QStringLiteral("refreshToken: salesforce settings unavailable"));
        endSignIn(false);
        return;
    }
    // The stored token can have been emptied since the renewal timer was started; there is then
    // nothing to renew with.
    if (settings->refreshToken().isEmpty()) {
        endSignIn(false);
        return;
    }
    postToken(form({{"grant_type", QStringLiteral("refresh_token")},
                    {"client_id", settings->clientId()},
                    {"client_secret", settings->clientSecret()},
                    {"refresh_token", settings->refreshToken()}}),
              [this](const QJsonObject& reply, bool succeeded) { refreshTokenFinished(reply, succeeded); });
}

// Only the service's refusal ends the stored grant; a network failure
// keeps it for the next try.
void salesforce::refreshTokenFinished(const QJsonObject& reply, bool succeeded)
{
    // A reply that arrived well but names a refused instance falls through as well; if it holds no
    // error text, the stored grant is kept.
    if (succeeded && takeTokens(reply)) {
        endSignIn(true);
        return;
    }
    const QString error = jsonRecord(reply, this).verbatim("error").value_or(QString());
    logger::instance()->warning(logger::classModule(this), QStringLiteral("renewal of the session failed"), error);
    if (error.isEmpty()) {
        endSignIn(false);
        return;
    }
    if (zuvPref::salesforceIntegration* settings = section())
        settings->setRefreshToken(QString());
    // m_signingIn stays up: the refused renewal goes on as a device sign-in within the same run,
    // and salesforceAuthorizationFinished comes once, at its end.
    requestDeviceCode();
}

// Takes both values or neither. All checks come before the assignments, so a refused reply leaves
// the former token with its own instance and never pairs a new token with an old host.
bool salesforce::takeTokens(const QJsonObject& reply)
{
    const jsonRecord record(reply, this);
    const QString access = record.verbatim("access_token").value_or(QString());
    const QUrl instance(record.verbatim("instance_url").value_or(QString()));
    if (access.isEmpty())
        return false;
    if (!trusted(instance)) {
        logger::instance()->warning(logger::classModule(this), QStringLiteral("instance outside the Salesforce domain refused"),
                                    instance.host());
        return false;
    }
    m_accessToken = access;
    m_instanceUrl = instance;
    return true;
}

// The common end of device sign-in and renewal. A failure leaves the access token in memory
// untouched, so look-ups may go on with it, but does not start the renewal timer.
void salesforce::endSignIn(bool success)
{
    m_signingIn = false;
    m_pollTimer->stop();
    m_pollTimer->setInterval(pollIntervalMs);
    m_deviceCode.clear();
    showDeviceSignIn({}, {});
    if (success)
        m_renewalTimer->start();
    // Emitted last, when the flag is down and the device code is gone, so a slot may call
    // authenticate again straight away.
    Q_EMIT salesforceAuthorizationFinished(success);
}

void salesforce::cleanCache()
{
    m_cache.clear();
}

void salesforce::testNumber(const QString& number, bool autoOpen)
{
    // Checked before the cache is asked, so a number is not marked as being looked up when no
    // request can follow.
    if (m_accessToken.isEmpty())
        return;
    const QString term = utility::searchableNumber(number);
    if (term.isEmpty())
        return;
    // The cache is keyed by the number as given, while the search uses the reduced term. After a
    // send, found or missed must be reached, because further look-ups of the number are told to
    // wait until then. autoOpen is passed along so that a trigger arriving during such a wait is
    // not lost.
    switch (m_cache.check(number, m_context.time()->now().toSecsSinceEpoch(), autoOpen)) {
    case lookupCache::step::report:
        report(number, *m_cache.found(number), autoOpen);
        return;
    case lookupCache::step::wait:
        return;
    case lookupCache::step::send:
        break;
    }
    QUrl search = m_instanceUrl;
    // For +4930 the query text before encoding is FIND {\+4930}; the braces are part of the search
    // syntax and stay unescaped, while soslTerm escapes those in the term.
    search.setPath(apiVersionPath + QStringLiteral("/search/"));
    search.setQuery(QStringLiteral("q=")
                        + QString::fromLatin1(utility::escape(QStringLiteral("FIND {%1}").arg(soslTerm(term)))),
                    QUrl::TolerantMode);
    // Copied into each callback of the chain, so parallel look-ups share no state. The generation
    // is taken now, so that an answer can be told from one begun after a cleaning.
    const lookUp context{number, m_cache.generation(), autoOpen, {}, {}};
    getData(search, [this, context](const QJsonObject& reply, bool succeeded) {
        if (succeeded)
            processContact(context, reply);
        else
            missed(context, true);
    });
}

void salesforce::processContact(const lookUp& context, const QJsonObject& reply)
{
    // Only the first hit counts. An empty result list gives an empty object here, whose missing id
    // makes it a miss below.
    const jsonRecord first(jsonRecord(reply, this).array("searchRecords").at(0).toObject(), this);
    const jsonRecord attributes(first.object("attributes"), this);
    const QString id = first.text("Id").value_or(QString());
    const QString type = attributes.text("type").value_or(QString());
    const bool isLead = type.compare(QLatin1String("lead"), Qt::CaseInsensitive) == 0;
    const bool isContact = type.compare(QLatin1String("contact"), Qt::CaseInsensitive) == 0;
    // A record address is a path on the instance; one naming a host of
    // its own is not followed.
    const QUrl path(attributes.text("url").value_or(QString()));
    // A path such as /a/b passes. The form //host/a has no scheme and so counts as relative, yet
    // it names a host, which is why the host is tested separately.
    if (id.isEmpty() || (!isLead && !isContact) || !path.isRelative() || !path.host().isEmpty()
        || !path.path().startsWith(QLatin1Char('/'))) {
        missed(context, false);
        return;
    }
    lookUp next = context;
    // The page is built from the type and the id, not from the reply's url, which is the API
    // address of the record and is used only to fetch the details.
    next.contactUrl = recordPage(isLead ? QStringLiteral("Lead") : QStringLiteral("Contact"), id).toString();
    if (next.contactUrl.isEmpty()) {
        missed(context, false);
        return;
    }
    QUrl address = m_instanceUrl;
    // Only the path is taken over; the scheme and host remain those of the signed-in instance.
    address.setPath(path.path());
    getData(address, [this, next, isLead](const QJsonObject& details, bool succeeded) {
        if (!succeeded)
            missed(next, true);
        else if (isLead)
            processLeadDetails(next, details);
        else
            processContactDetails(next, details);
    });
}

// Takes its context by value because it fills in the name for the next step. A contact refers to
// its company only by AccountId, so a further request is needed, and a contact without an account
// counts as a miss.
void salesforce::processContactDetails(lookUp context, const QJsonObject& reply)
{
    const jsonRecord record(reply, this);
    context.contactName = record.text("Name").value_or(QString());
    const QString accountId = record.text("AccountId").value_or(QString());
    const QUrl account = apiUrl::build(m_instanceUrl, {QStringLiteral("services"), QStringLiteral("data"),
                                                       QStringLiteral("v53.0"), QStringLiteral("sobjects"),
                                                       QStringLiteral("Account"), accountId});
    if (context.contactName.isEmpty() || accountId.isEmpty() || !account.isValid()) {
        missed(context, false);
        return;
    }
    getData(account, [this, context](const QJsonObject& details, bool succeeded) {
        if (succeeded)
            processAccount(context, details);
        else
            missed(context, true);
    });
}

void salesforce::processAccount(const lookUp& context, const QJsonObject& reply)
{
    const std::optional<QString> name = jsonRecord(reply, this).text("Name");
    if (!name) {
        missed(context, false);
        return;
    }
    // The contact "Ada Lovelace" at the account "Analytical Engines" is shown as "Ada Lovelace
    // Analytical Engines".
    found(context, {context.contactName + QLatin1Char(' ') + *name, context.contactUrl});
}

// A lead holds its company's name itself, so this branch needs no account request; without either
// text the lead is a miss.
void salesforce::processLeadDetails(const lookUp& context, const QJsonObject& reply)
{
    const jsonRecord record(reply, this);
    const std::optional<QString> name = record.text("Name");
    const std::optional<QString> company = record.text("Company");
    if (!name || !company) {
        missed(context, false);
        return;
    }
    found(context, {*name + QLatin1Char(' ') + *company, context.contactUrl});
}

// A look-up that ran while the cache was cleaned still tells the views, but
// leaves nothing in the cleaned cache.
void salesforce::found(const lookUp& context, const lookupCache::record& hit)
{
    // finish can raise this for an opening asked for during the look-up; either this or the
    // look-up's own autoOpen opens the page.
    bool pendingOpen = false;
    m_cache.finish(context.number, context.cacheGeneration, hit, &pendingOpen);
    report(context.number, hit, context.autoOpen || pendingOpen);
}

// Serves fresh and cached hits alike. The views are told first, and a hit without an address is
// reported but not opened.
void salesforce::report(const QString& number, const lookupCache::record& hit, bool autoOpen)
{
    Q_EMIT salesforceInfoFound(number, hit.name, hit.url, autoOpen);
    if (autoOpen && !hit.url.isEmpty())
        m_context.openUrl(QUrl(hit.url));
}

// failed means that no usable answer came, which must not be remembered as "no such caller";
// otherwise the miss is stored as the number's result. The views get no signal in either case.
void salesforce::missed(const lookUp& context, bool failed)
{
    if (failed)
        m_cache.fail(context.number, context.cacheGeneration);
    else
        m_cache.finish(context.number, context.cacheGeneration, std::nullopt);
}

// Every id is one encoded segment, so a reply's id cannot lead elsewhere.
QUrl salesforce::recordPage(const QString& type, const QString& id) const
{
    // For the type Lead and the id 7 the path is /lightning/r/Lead/7/view.
    return apiUrl::build(m_instanceUrl, {QStringLiteral("lightning"), QStringLiteral("r"), type, id, QStringLiteral("view")});
}

// Applied to the instance address when tokens arrive and again to each request that carries the
// token. With the domain b.c the host a.b.c passes and xb.c does not; an empty configured domain
// refuses every host.
bool salesforce::trusted(const QUrl& address)
{
    const QString domain = deployment::salesforceDomain().toLower();
    const QString host = address.host().toLower();
    return address.isValid() && address.scheme() == QLatin1String("https") && address.userInfo().isEmpty()
           && !domain.isEmpty() && (host == domain || host.endsWith(QLatin1Char('.') + domain));
}

// Secrets travel in the form body, never in the address.
void salesforce::postToken(const QByteArray& body, const replyHandler& onReply)
{
    QNetworkRequest request(onLoginHost(QStringLiteral("/services/oauth2/token")));
    request.setRawHeader("Content-Type", "application/x-www-form-urlencoded");
    send(QNetworkAccessManager::PostOperation, request, body, onReply);
}

// The token goes only to trusted hosts, and not on through a redirect.
void salesforce::getData(const QUrl& address, const replyHandler& onReply)
{
    if (!trusted(address)) {
        logger::instance()->warning(logger::classModule(this), QStringLiteral("request outside the Salesforce domain refused"),
                                    address.host());
        // Called before getData returns, so the look-up still ends in missed and the number does
        // not stay waiting in the cache.
        onReply({}, false);
        return;
    }
    QNetworkRequest request(address);
    request.setRawHeader("Authorization", "Bearer " + m_accessToken.toUtf8());
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    send(QNetworkAccessManager::GetOperation, request, {}, onReply);
}

// Read in the emission: the manager deletes the reply afterwards. A refused
// token request is read too: its body names the OAuth error.
void salesforce::send(QNetworkAccessManager::Operation operation, const QNetworkRequest& request, const QByteArray& body,
                      const replyHandler& onReply)
{
    restAPIManager* rest = m_context.rest();
    if (!rest) {
        // Without a manager the handler also runs at once, inside this call, so callers must have
        // their own state set before they send.
        onReply({}, false);
        return;
    }
    QNetworkRequest outgoing(request);
    // A stalled reply would hold the sign-in, or the number's look-up, for good.
    outgoing.setTransferTimeout(transferTimeoutMs);
    // Token replies and records: never on disk.
    outgoing.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    outgoing.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    auto sent = std::make_unique<networkRequest>(operation, outgoing, body);
    // Kept because sent is empty after the move; the handlers and the size limit below still need
    // the request.
    networkRequest* pending = sent.get();
    // A reply too long fails, and nothing of it is read; so does one that
    // holds no JSON object.
    const auto deliver = [this, pending, onReply](bool succeeded) {
        QNetworkReply* reply = pending->reply();
        const std::optional<QByteArray> read = reply ? readWithinLimit(*reply, maxReplyBytes) : std::nullopt;
        if (reply && !read)
            logger::instance()->warning(logger::classModule(this),
                                        QStringLiteral("reply refused: longer than %1 bytes").arg(maxReplyBytes));
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(read.value_or(QByteArray()), &error);
        // The object is passed on even for a failed request, since refreshTokenFinished looks in
        // it for the OAuth error. A refused or missing body parses as empty text, which is a parse
        // error and so a failure.
        onReply(document.object(), succeeded && read && error.error == QJsonParseError::NoError && document.isObject());
    };
    connect(pending, &networkRequest::finished, this, [deliver] { deliver(true); });
    connect(pending, &networkRequest::errorOccurred, this, [deliver] { deliver(false); });
    rest->send(std::move(sent));
    // Set once send has returned, on the reply if there is one by then; deliver checks the size
    // again for one that was complete before this.
    if (pending->reply())
        limitReplySize(*pending->reply(), maxReplyBytes);
}

} // namespace zuv
