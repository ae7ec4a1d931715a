/*
 * Runs a connector's sign-in on top of Qt's authorization-code flow and keeps its tokens fresh.
 * start() opens the local listener, makes a new verifier and has the flow ask for the browser; the
 * redirect caught by m_replies then lets the flow exchange the code. refresh() skips the browser
 * and goes straight to the token address. Either way the attempt ends in finishGranted or
 * finishFailed, unless forget() breaks it off, and m_running admits one attempt at a time. A
 * success with a known lifetime starts the renewal timer, which leads back to refresh().
 */
#include "integrations/oauthgrant.h"

#include "base/logger.h"
#include "base/timer.h"
#include "base/timesource.h"
#include "integrations/oauthredirectlistener.h"
#include "integrations/replysizelimit.h"
#include "settings/oauthintegration.h"

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QCryptographicHash>
#include <QOAuth2AuthorizationCodeFlow>
#include <QRandomGenerator>

#include <algorithm>
#include <limits>

namespace zuv {

// The flow, able to leave a token request that failed: Qt leaves it
// "refreshing" or "credentials received" when the reply is an error, and
// then takes no new refresh.
class oauthGrant::codeFlow final : public QOAuth2AuthorizationCodeFlow
{
public:
    using QOAuth2AuthorizationCodeFlow::QOAuth2AuthorizationCodeFlow;

    void settle() { setStatus(Status::NotAuthenticated); }
};

namespace {

using parameters = QMultiMap<QString, QVariant>;

// A QMultiMap's insert would add a second value beside the one Qt set, and the request would carry
// the parameter twice; removing the key first leaves one value.
void replace(parameters* values, const QString& key, const QVariant& value)
{
    values->remove(key);
    values->insert(key, value);
}

constexpr auto base64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

// 32 random bytes: 43 characters of the verifier's alphabet.
QByteArray newVerifier()
{
    QByteArray bytes(32, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    return bytes.toBase64(base64Url);
}

} // namespace

// The listener asks for the state through a callback at each redirect, because start() has a new
// state made for every grant.
oauthGrant::oauthGrant(const service& where, QNetworkAccessManager* network, timeSource* clock, QObject* parent)
    : QObject(parent)
    , m_service(where)
    , m_network(network)
    , m_renewal(clock->createTimer())
    , m_grantTimeout(clock->createTimer())
    , m_flow(new codeFlow(network, this))
    , m_replies(new oauthRedirectListener([this] { return m_flow->state(); }, where.logModule, this))
{
    m_renewal->setSingleShot(true);
    connect(m_renewal.get(), &timer::timeout, this, [this] { refresh(); });
    m_grantTimeout->setSingleShot(true);
    connect(m_grantTimeout.get(), &timer::timeout, this, [this] {
        finishFailed(QStringLiteral("the sign-in in the browser was not completed within %1 minutes")
                         .arg(grantTimeoutMs / 60000));
    });

    m_flow->setAuthorizationUrl(where.authorization);
    m_flow->setAccessTokenUrl(where.token);
    m_flow->setScope(where.scopes.join(QLatin1Char(' ')));
    m_flow->setReplyHandler(m_replies);
    // The registered redirect address in place of the listener's own; the
    // code as the service sent it (Qt encodes it once more).
    const QString redirect = where.redirectUri;
    m_flow->setModifyParametersFunction([this, redirect](QAbstractOAuth::Stage stage, parameters* values) {
        if (stage != QAbstractOAuth::Stage::RequestingAuthorization
            && stage != QAbstractOAuth::Stage::RequestingAccessToken)
            return;
        replace(values, QStringLiteral("redirect_uri"), redirect);
        // A code that arrived as 4%2Fab becomes 4/ab here, and Qt's encoding restores 4%2Fab;
        // undecoded it would go out as 4%252Fab and not match.
        if (stage == QAbstractOAuth::Stage::RequestingAccessToken)
            replace(values, QStringLiteral("code"),
                    QUrl::fromPercentEncoding(values->value(QStringLiteral("code")).toByteArray()));
        addProofKey(stage, values);
    });

    connect(m_flow, &QAbstractOAuth::authorizeWithBrowser, this, &oauthGrant::openBrowser);
    connect(m_flow, &QAbstractOAuth::granted, this, &oauthGrant::finishGranted);
    // A service may hand out a new refresh token with an answer, so a change the flow reports is
    // stored at once.
    connect(m_flow, &QAbstractOAuth2::refreshTokenChanged, this, &oauthGrant::storeRefreshToken);
    connect(m_flow, &QAbstractOAuth2::error, this,
            [this](const QString& error, const QString& description, const QUrl&) {
                finishFailed(error + QStringLiteral(" | ") + description);
            });
    connect(m_flow, &QAbstractOAuth::requestFailed, this, [this](QAbstractOAuth::Error error) {
        finishFailed(QStringLiteral("request failed: error code: %1").arg(int(error)));
    });
    connect(m_network, &QNetworkAccessManager::finished, this, &oauthGrant::watchTokenReply);
    connect(m_replies, &QAbstractOAuthReplyHandler::tokensReceived, this, &oauthGrant::tokensReceived);
}

oauthGrant::~oauthGrant()
{
    m_renewal->stop();
    m_grantTimeout->stop();
}

// Only the program that asked can redeem the code: one read off the
// redirect, or one another user had issued, fails the exchange.
void oauthGrant::addProofKey(QAbstractOAuth::Stage stage, QMultiMap<QString, QVariant>* values) const
{
    if (m_verifier.isEmpty())
        return;
    if (stage == QAbstractOAuth::Stage::RequestingAuthorization) {
        replace(values, QStringLiteral("code_challenge"),
                QCryptographicHash::hash(m_verifier, QCryptographicHash::Sha256).toBase64(base64Url));
        replace(values, QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
    } else {
        replace(values, QStringLiteral("code_verifier"), m_verifier);
    }
}

void oauthGrant::setClient(const QString& id, const QString& secret)
{
    m_flow->setClientIdentifier(id);
    m_flow->setClientIdentifierSharedKey(secret);
}

QString oauthGrant::accessToken() const
{
    return m_flow->token();
}

bool oauthGrant::isListening() const
{
    return m_replies->isListening();
}

void oauthGrant::start()
{
    if (m_running)
        return;
    // The port has to be open before the browser is sent off, or the redirect would find nobody.
    // m_running is still false here, so finishFailed would return at once; failed is therefore
    // emitted directly.
    if (!m_replies->listen(m_service.redirectPort)) {
        logger::instance()->warning(m_service.logModule,
                                    QStringLiteral("Failed to start listening for requests to redirect_uri"));
        Q_EMIT failed(QStringLiteral("the redirect listener did not start"));
        return;
    }
    m_running = true;
    // A fresh state and proof key for every grant.
    m_flow->setState(QString());
    // Has to come before grant(), which builds the authorization address and so calls addProofKey
    // for the challenge.
    m_verifier = newVerifier();
    m_grantTimeout->start(grantTimeoutMs);
    m_flow->grant();
}

void oauthGrant::signIn()
{
    if (!m_section)
        return;
    setClient(m_section->clientId(), m_section->clientSecret());
    if (m_section->refreshToken().isEmpty()) {
        note(QStringLiteral("authorize"), QStringLiteral("requesting authorization.."));
        start();
    } else {
        note(QStringLiteral("authorize"), QStringLiteral("re-using old refreshToken.."));
        refresh(m_section->refreshToken());
    }
}

// Also how forgetting empties the stored token.
void oauthGrant::storeRefreshToken(const QString& token)
{
    if (!m_section) {
        logger::instance()->warning(m_service.logModule,
                                    QStringLiteral("refreshTokenChanged: settings not initialized, refresh token not stored"));
        return;
    }
    m_section->setRefreshToken(token);
    note(QStringLiteral("refreshTokenChanged()"));
}

void oauthGrant::refresh(const QString& refreshToken)
{
    if (m_running)
        return;
    if (!refreshToken.isEmpty())
        m_flow->setRefreshToken(refreshToken);
    if (m_flow->refreshToken().isEmpty())
        return;
    m_running = true;
    // The renewal this refresh replaces must not fire as well; finishGranted sets the next one.
    m_renewal->stop();
    m_flow->settle();
    m_flow->refreshAccessToken();
}

// Clearing m_running makes finishFailed ignore errors that the broken-off attempt still reports.
// If the flow held a refresh token, emptying it raises refreshTokenChanged, and storeRefreshToken
// then empties the section's copy.
void oauthGrant::forget()
{
    m_renewal->stop();
    stopListening();
    m_running = false;
    m_flow->settle();
    m_flow->setToken(QString());
    m_flow->setRefreshToken(QString());
}

// The grant's end, however it ends: nothing more is redeemed.
void oauthGrant::stopListening()
{
    m_grantTimeout->stop();
    m_replies->close();
    m_verifier.clear();
}

// Qt reports a finished code exchange and a finished refresh alike, so both come here. The signal
// goes last: a receiver may start another attempt or call forget(), which stops the renewal just
// set.
void oauthGrant::finishGranted()
{
    m_running = false;
    stopListening();
    scheduleRenewal();
    Q_EMIT granted();
}

void oauthGrant::finishFailed(const QString& description)
{
    // One failure can arrive through several of the connected signals; the first clears m_running
    // and the others stop here, so failed goes out once per attempt.
    if (!m_running)
        return;
    m_running = false;
    stopListening();
    m_flow->settle();
    logger::instance()->warning(m_service.logModule, description);
    Q_EMIT failed(description);
}

// The lifetime as the service gave it, counted on the clock that runs the
// timer.
void oauthGrant::scheduleRenewal()
{
    const QDateTime expiry = m_flow->expirationAt();
    // Without a lifetime from the service no renewal is set; the token is then used until an API
    // reply refuses it and failedApiReply renews it.
    if (!expiry.isValid())
        return;
    const qint64 lifetime = QDateTime::currentDateTimeUtc().msecsTo(expiry);
    if (lifetime <= 0)
        return;
    // For one hour, 3600 s less min(300, 1800) gives 3300 s, a renewal five minutes early. For 400
    // s, 400 less min(300, 200) gives 200 s, so the wait stays positive.
    const qint64 renewIn = lifetime - std::min(renewAheadMs, lifetime / 2);
    // The timer takes int milliseconds, about 24.8 days at most; a longer wait is shortened to
    // that and the token is renewed early.
    m_renewal->start(int(std::min<qint64>(renewIn, std::numeric_limits<int>::max())));
    if (logger::instance()->logIntegrationsEvents())
        logger::instance()->info(m_service.logModule, QStringLiteral("Access token will be refreshed in"),
                                 QStringLiteral("%1 s").arg(renewIn / 1000));
}

// Qt reports no failed token request: its answer is only warned about.
void oauthGrant::watchTokenReply(QNetworkReply* reply)
{
    // Replies to API requests pass here too; only a failed one from the token address, compared
    // without its query, ends the attempt.
    if (m_running && reply->url().matches(m_service.token, QUrl::RemoveQuery)
        && reply->error() != QNetworkReply::NoError)
        finishFailed(QStringLiteral("request failed: ") + reply->errorString());
}

QNetworkReply* oauthGrant::authorizedGet(const QUrl& address, qint64 maxBytes)
{
    QNetworkRequest request(address);
    request.setRawHeader("Authorization", "Bearer " + accessToken().toUtf8());
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = m_network->get(request);
    limitReplySize(*reply, maxBytes);
    return reply;
}

// Returns true whenever the reply carries an error, also when a refresh was begun: the request
// itself is not repeated here.
bool oauthGrant::failedApiReply(const QNetworkReply& reply, const QString& api)
{
    if (reply.error() == QNetworkReply::NoError)
        return false;
    const QString data = QStringLiteral("%1 (%2)").arg(reply.errorString(), QString::number(int(reply.error())));
    logger::instance()->warning(m_service.logModule, api + QStringLiteral(" errorOccurred()"), data);
    if (reply.error() == QNetworkReply::AuthenticationRequiredError) {
        logger::instance()->warning(
            m_service.logModule,
            api + QStringLiteral(" Authentication Required Error detected, attempting to refresh access token"));
        // Uses the refresh token the flow holds. When several requests are refused together, the
        // first starts the refresh and the others return at m_running.
        refresh();
    }
    return true;
}

void oauthGrant::note(const QString& description, const QString& data) const
{
    if (logger::instance()->logIntegrationsEvents())
        logger::instance()->debug(m_service.logModule, description, data);
}

} // namespace zuv
