#include "backend/connectionmanager.h"

#include "app/base/deployment.h"
#include "app/base/logger.h"
#include "app/base/timer.h"
#include "app/base/utility.h"
#include "backend/apiurl.h"
#include "backend/networkrequest.h"
#include "backend/restapimanager.h"
#include "backend/saml.h"
#include "backend/websocket.h"
#include "settings/settings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace zuv {

namespace {

constexpr auto moduleName = "class zuv::connectionManager";
constexpr int expiryCheckIntervalMs = 10000;
constexpr int refreshRetryMs = 5000;
// A stalled sign-in or refresh reply is given up after this long.
constexpr int transferTimeoutMs = 30000;
// A token is renewed this long before it expires.
constexpr int refreshMarginSecs = 60;
// Request values that tie a reply to the sign-in it was sent for.
constexpr auto generationKey = "signInGeneration";
constexpr auto accountKey = "signInAccount";

void info(const QString& description)
{
    logger::instance()->info(moduleName, description);
}

void warn(const QString& description)
{
    logger::instance()->warning(moduleName, description);
}

} // namespace

connectionManager::connectionManager(restAPIManager* rest, websocket* channel, saml* samlLogin, settings* store,
                                     timeSource* time, QObject* parent)
    : QObject(parent)
    , m_rest(rest)
    , m_channel(channel)
    , m_saml(samlLogin)
    , m_settings(store)
    , m_time(time)
    , m_expiryTimer(time->createTimer())
    , m_retryTimer(time->createTimer())
    , m_transferTimeoutMs(transferTimeoutMs)
{
    m_expiryTimer->setInterval(expiryCheckIntervalMs);
    m_retryTimer->setInterval(refreshRetryMs);
    m_retryTimer->setSingleShot(true);
    connect(m_expiryTimer.get(), &timer::timeout, this, &connectionManager::checkExpiry);
    connect(m_retryTimer.get(), &timer::timeout, this, &connectionManager::refreshTokenRequest);
}

connectionManager::~connectionManager() = default;

void connectionManager::setConnected(bool value)
{
    if (m_connected == value)
        return;
    m_connected = value;
    Q_EMIT connectedChanged();
}

void connectionManager::setIntervals(int expiryCheckMs, int refreshRetryMs)
{
    m_expiryTimer->setInterval(expiryCheckMs);
    m_retryTimer->setInterval(refreshRetryMs);
}

void connectionManager::setTransferTimeout(int ms)
{
    m_transferTimeoutMs = ms;
}

void connectionManager::setupConnections()
{
    connect(m_rest, &restAPIManager::authorizationFailed, this, &connectionManager::onAuthorizationFailed,
            Qt::QueuedConnection);
    connect(this, &connectionManager::accessTokenValidationSuccess, m_channel, &websocket::initConnection,
            Qt::QueuedConnection);
    connect(this, &connectionManager::accessTokenRefreshed, this, &connectionManager::validateAccessToken,
            Qt::QueuedConnection);
    connect(m_saml, &saml::authorizationSuccess, this, &connectionManager::samlAuthorizationFinished,
            Qt::QueuedConnection);
    connect(m_channel, &websocket::connectedChanged, this, [this] { setConnected(m_channel->connected()); });
}

void connectionManager::setRefreshToken(const QString& token)
{
    m_refreshToken = token;
}

void connectionManager::beginSignIn(const QString& login)
{
    ++m_generation;
    m_account = login;
    m_signedIn = false;
    m_refreshInFlight = false;
    m_validationFailures = 0;
    m_refreshToken.clear();
    m_expiryTimer->stop();
    m_retryTimer->stop();
}

networkRequest* connectionManager::newSignInRequest(const QUrl& url, const QByteArray& body) const
{
    QNetworkRequest outgoing(url);
    // A stalled reply would keep the sign-in, or every later refresh, waiting for good.
    outgoing.setTransferTimeout(m_transferTimeoutMs);
    auto* request = new networkRequest(QNetworkAccessManager::PostOperation, outgoing, body);
    tag(request);
    return request;
}

void connectionManager::tag(networkRequest* request) const
{
    request->setValue(generationKey, m_generation);
    request->setValue(accountKey, m_account);
}

bool connectionManager::isCurrent(const networkRequest* request) const
{
    return request->value(generationKey).toULongLong() == m_generation;
}

bool connectionManager::checksCurrentToken(const networkRequest* request) const
{
    const QString checked = request->sentToken();
    return isCurrent(request) && !checked.isEmpty() && checked == m_rest->accessToken();
}

// A refused request means an expired token only while a session holds one.
// After a sign-in error, and above all after a refused refresh (whose own
// 401 arrives here too), another refresh would only be refused again.
void connectionManager::onAuthorizationFailed()
{
    if (m_signedIn)
        refreshTokenRequest();
}

void connectionManager::refreshTokenRequest()
{
    if (m_refreshInFlight)
        return;
    setConnected(false);
    m_channel->setAccessToken(QString());
    m_channel->closeConnection();
    m_rest->clear();
    m_rest->requestClear();
    m_rest->setAccessToken(QString());
    m_refreshInFlight = true;
    // This attempt replaces a retry that was waiting.
    m_retryTimer->stop();

    const QUrl url = apiUrl::build(m_rest->apiBase(), {QStringLiteral("oauth2"), QStringLiteral("refresh-token")});
    const QByteArray body = "client_id=" + utility::escape(deployment::oauthClientId())
                            + "&grant_type=refresh_token&refresh_token=" + utility::escape(m_refreshToken);
    networkRequest* request = newSignInRequest(url, body);
    // Read in the emission: a wait that flushes deferred deletions could
    // take the reply away before a queued handler runs.
    connect(request, &networkRequest::errorOccurred, this, &connectionManager::refreshingTokenFailed);
    connect(request, &networkRequest::finished, this, &connectionManager::parseRefreshOrLoginReply);
    info(QStringLiteral("refreshing access token"));
    m_rest->send(request);
}

void connectionManager::parseRefreshOrLoginReply()
{
    auto* request = qobject_cast<networkRequest*>(sender());
    if (!request) {
        m_refreshInFlight = false;
        warn(QStringLiteral("parseRefreshOrLoginReply: null sender"));
        return;
    }
    const QJsonObject object = QJsonDocument::fromJson(request->readAll()).object();
    if (!isCurrent(request)) {
        keepForItsAccount(request, object);
        return;
    }
    m_refreshInFlight = false;
    const int status = request->httpStatusCode();
    if (!object.isEmpty()) {
        if (object.contains("error")) {
            signOut(AuthStatus::UnknownError);
            return;
        }
        const QString accessToken = utility::parseString(object.value("access_token"));
        if (object.contains("refresh_token")) {
            m_refreshToken = utility::parseString(object.value("refresh_token"));
            if (request->hasValue(QStringLiteral("username")))
                m_settings->init(request->value(QStringLiteral("username")).toString(), m_refreshToken, false);
            else
                persistRefreshedToken(request, m_refreshToken);
        }
        takeAccessToken(accessToken, utility::parseInt(object.value("expires_in"), -1));
        return;
    }
    if (status == 402) {
        const QString username = request->value(QStringLiteral("username")).toString();
        const QString password = request->value(QStringLiteral("password")).toString();
        const QString code = request->value(QStringLiteral("tfaCode")).toString();
        if (code.isEmpty()) {
            m_expiryTimer->stop();
            setConnected(false);
            m_signedIn = false;
            Q_EMIT tfaCodeRequired(username, password);
        } else {
            signOut(AuthStatus::TFACodeError);
        }
    } else if (status == 401) {
        signOut(AuthStatus::CredentialsError);
    }
}

// The selected account may have changed since the refresh went out (the
// sign-in screen selects accounts); the token belongs to the refresh's own.
void connectionManager::persistRefreshedToken(const networkRequest* request, const QString& token)
{
    const QString login = request->value(accountKey).toString();
    const auto account =
        login.isEmpty() ? nullptr : m_settings->usersShared()->getById(login).dynamicCast<zuvPref::user>();
    if (!account) {
        warn(QStringLiteral("parseRefreshOrLoginReply: account of the refresh not found, refresh token not persisted"));
        return;
    }
    account->setRefreshToken(token);
}

// A refresh uses up the refresh token it sends, so the renewed one is the
// account's only valid one, even though its session is over.
void connectionManager::keepForItsAccount(const networkRequest* request, const QJsonObject& reply)
{
    info(QStringLiteral("reply of an earlier sign-in ignored"));
    if (!request->hasValue(QStringLiteral("username")) && reply.contains("refresh_token") && !reply.contains("error"))
        persistRefreshedToken(request, utility::parseString(reply.value("refresh_token")));
}

void connectionManager::takeAccessToken(const QString& accessToken, int expiresIn)
{
    m_signedIn = true;
    m_retryTimer->stop();
    m_rest->setAccessToken(accessToken);
    m_channel->setAccessToken(accessToken);
    Q_EMIT accessTokenRefreshed();
    m_expiry = m_time->now().addSecs(qMax(0, expiresIn));
    m_expiryTimer->start();
}

void connectionManager::refreshingTokenFailed()
{
    auto* request = qobject_cast<networkRequest*>(sender());
    if (request && !isCurrent(request))
        return;
    m_refreshInFlight = false;
    m_rest->clear();
    m_rest->requestClear();
    m_channel->setAccessToken(QString());
    if (!request) {
        warn(QStringLiteral("refreshingTokenFailed: null sender"));
        return;
    }
    // QNetworkReply reports an HTTP 400 as ProtocolInvalidOperationError.
    if (request->error() == QNetworkReply::ProtocolInvalidOperationError || request->httpStatusCode() == 401)
        signOut(AuthStatus::RefreshTokenError);
    else
        m_retryTimer->start();
}

void connectionManager::signOut(AuthStatus::Enum status)
{
    // Without this the channel would reopen with the refused session's
    // token as soon as it reports the close.
    m_channel->forgetAccessToken();
    Q_EMIT authStatusChanged(status);
    setConnected(false);
    m_expiryTimer->stop();
    m_retryTimer->stop();
    m_signedIn = false;
}

void connectionManager::validateAccessToken()
{
    info(QStringLiteral("validating access token"));
    const QUrl url = apiUrl::build(m_rest->apiBase(), {QStringLiteral("company"), QStringLiteral("pingpong")});
    auto* request = new networkRequest(QNetworkAccessManager::GetOperation, QNetworkRequest(url), QByteArray());
    tag(request);
    // Read in the emission, while the status is still there.
    connect(request, &networkRequest::errorOccurred, this, &connectionManager::onValidationError);
    connect(request, &networkRequest::finished, this, &connectionManager::onValidationReply);
    m_rest->send(request);
}

// An answer about a token that has been replaced since says nothing about
// the current one.
void connectionManager::onValidationError()
{
    auto* request = qobject_cast<networkRequest*>(sender());
    if (request && checksCurrentToken(request))
        validationFailed(request->httpStatusCode() == 401);
}

void connectionManager::onValidationReply()
{
    auto* request = qobject_cast<networkRequest*>(sender());
    if (!request || !checksCurrentToken(request))
        return;
    if (QJsonDocument::fromJson(request->readAll()).array().contains(QJsonValue(QStringLiteral("pong")))) {
        info(QStringLiteral("access token validation succeeded"));
        m_validationFailures = 0;
        setConnected(true);
        Q_EMIT accessTokenValidationSuccess();
        return;
    }
    validationFailed(false);
    Q_EMIT accessTokenValidationFailed();
}

// A check that keeps failing (platform trouble, or a platform that refuses
// every new token) must not drive refreshes in a loop: after the first
// refusal each further attempt waits for the retry.
void connectionManager::validationFailed(bool refused)
{
    warn(QStringLiteral("access token validation failed"));
    setConnected(false);
    m_channel->setAccessToken(QString());
    m_channel->closeConnection();
    ++m_validationFailures;
    if (refused && m_validationFailures == 1) {
        refreshTokenRequest();
        return;
    }
    // A refused token is dropped now, so that its 401 starts no refresh
    // through the REST manager either.
    if (refused)
        m_rest->setAccessToken(QString());
    m_retryTimer->start();
}

void connectionManager::checkExpiry()
{
    if (m_time->now().addSecs(refreshMarginSecs) >= m_expiry)
        refreshTokenRequest();
}

void connectionManager::hibernatedChanged(bool hibernated)
{
    if (hibernated)
        return;
    info(QStringLiteral("hibernated changed"));
    // Signed out there is no token to validate; a failed check would only
    // send a refresh that ends in an error the user did not cause.
    if (m_signedIn)
        validateAccessToken();
}

void connectionManager::samlAuthorizationFinished(const QString& accessToken, const QString& refreshToken,
                                                  int expiresIn)
{
    beginSignIn(m_saml->email());
    m_refreshToken = refreshToken;
    m_settings->init(m_saml->email(), refreshToken, true);
    takeAccessToken(accessToken, expiresIn);
}

} // namespace zuv
