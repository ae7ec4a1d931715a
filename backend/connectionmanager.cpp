#include "backend/connectionmanager.h"

#include "base/deployment.h"
#include "base/logger.h"
#include "base/timer.h"
#include "base/utility.h"
#include "backend/apiurl.h"
#include "backend/networkrequest.h"
#include "backend/restapimanager.h"
#include "backend/saml.h"
#include "backend/websocket.h"
#include "platform/osservices.h"
#include "settings/settings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace zuv {

namespace {

using purpose = networkRequest::requestPurpose;

constexpr int expiryCheckIntervalMs = 10000;
constexpr int refreshRetryMs = 5000;
// A stalled sign-in or refresh reply is given up after this long.
constexpr int transferTimeoutMs = 30000;
// A sign-in retries its refresh within this time; then the user is told.
constexpr int signInTimeoutMs = 20000;
// A token is renewed this long before it expires.
constexpr int refreshMarginSecs = 60;

} // namespace

connectionManager::connectionManager(restAPIManager* rest, websocket* channel, saml* samlLogin, settings* store,
                                     osServices* os, timeSource* time, QObject* parent)
    : QObject(parent)
    , m_rest(rest)
    , m_channel(channel)
    , m_saml(samlLogin)
    , m_settings(store)
    , m_os(os)
    , m_time(time)
    , m_expiryTimer(time->createTimer())
    , m_retryTimer(time->createTimer())
    , m_signInTimer(time->createTimer())
{
    m_expiryTimer->setInterval(expiryCheckIntervalMs);
    m_retryTimer->setInterval(refreshRetryMs);
    m_retryTimer->setSingleShot(true);
    connect(m_expiryTimer.get(), &timer::timeout, this, &connectionManager::checkExpiry);
    connect(m_retryTimer.get(), &timer::timeout, this, &connectionManager::refreshTokenRequest);
    m_signInTimer->setInterval(signInTimeoutMs);
    m_signInTimer->setSingleShot(true);
    connect(m_signInTimer.get(), &timer::timeout, this, &connectionManager::signInTimedOut);
}

connectionManager::~connectionManager() = default;

void connectionManager::setConnected(bool value)
{
    if (m_connected == value)
        return;
    m_connected = value;
    Q_EMIT connectedChanged();
}

void connectionManager::setRefreshInFlight(bool value)
{
    if (m_refreshInFlight == value)
        return;
    m_refreshInFlight = value;
    Q_EMIT refreshInFlightChanged();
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
    connect(m_channel, &websocket::connectedChanged, this, &connectionManager::onChannelConnectedChanged);
    if (m_os)
        connect(m_os, &osServices::hibernatedChanged, this, &connectionManager::onHibernatedChanged);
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
    setRefreshInFlight(false);
    m_validationFailures = 0;
    m_refreshToken.clear();
    m_expiryTimer->stop();
    m_retryTimer->stop();
    m_signInTimer->start();
}

void connectionManager::shutdown()
{
    m_shutDown = true;
    m_expiryTimer->stop();
    m_retryTimer->stop();
    m_signInTimer->stop();
}

void connectionManager::sendPasswordSignIn(const QUrl& url, const QByteArray& body, const typedCredentials& typed)
{
    sendGrant(url, body, false, {m_generation, typed.username, typed.password, typed.tfaCode});
}

void connectionManager::sendGrant(const QUrl& url, const QByteArray& body, bool refresh, const grantContext& context)
{
    auto request = std::make_unique<networkRequest>(QNetworkAccessManager::PostOperation, QNetworkRequest(url), body,
                                                    refresh ? purpose::refresh : purpose::passwordSignIn);
    // A stalled reply would keep the sign-in, or every later refresh, waiting for good.
    request->setTimeout(m_time, transferTimeoutMs);
    networkRequest* sent = request.get();
    // Read in the emission: a wait that flushes deferred deletions could
    // take the reply away before a queued handler runs. A refused password
    // sign-in is read as well: its status tells what was wrong.
    connect(sent, &networkRequest::finished, this, [this, sent, context] { parseRefreshOrLoginReply(*sent, context); });
    connect(sent, &networkRequest::errorOccurred, this, [this, sent, context, refresh] {
        if (refresh)
            refreshingTokenFailed(*sent, context);
        else
            parseRefreshOrLoginReply(*sent, context);
    });
    m_rest->send(std::move(request));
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
    if (m_refreshInFlight || m_shutDown)
        return;
    setConnected(false);
    m_channel->setAccessToken(QString());
    m_channel->closeConnection();
    m_rest->clear();
    m_rest->requestClear();
    m_rest->setAccessToken(QString());
    setRefreshInFlight(true);
    // This attempt replaces a retry that was waiting.
    m_retryTimer->stop();

    const QUrl url = apiUrl::build(m_rest->apiBase(), {QStringLiteral("oauth2"), QStringLiteral("refresh-token")});
    const QByteArray body = "client_id=" + utility::escape(deployment::oauthClientId())
                            + "&grant_type=refresh_token&refresh_token=" + utility::escape(m_refreshToken);
    info(QStringLiteral("refreshing access token"));
    sendGrant(url, body, true, {m_generation, m_account, {}, {}});
}

void connectionManager::parseRefreshOrLoginReply(networkRequest& request, const grantContext& context)
{
    const bool refresh = request.purpose() == purpose::refresh;
    const bool current = context.generation == m_generation;
    if (current && refresh)
        setRefreshInFlight(false);
    const QJsonObject object = QJsonDocument::fromJson(request.readAll()).object();
    if (!current || m_shutDown) {
        keepForItsAccount(request, context, object);
        return;
    }
    if (object.isEmpty()) {
        parseEmptyReply(request, context);
        return;
    }
    if (object.contains("error")) {
        signOut(AuthStatus::UnknownError);
        return;
    }
    if (object.contains("refresh_token")) {
        m_refreshToken = utility::parseString(object.value("refresh_token"));
        if (refresh)
            persistRefreshedToken(context.account, m_refreshToken);
        else
            m_settings->init(context.account, m_refreshToken, false);
    }
    const QString accessToken = utility::parseString(object.value("access_token"));
    // An empty token would only fail its check, and that failure says
    // nothing about a token the platform never gave.
    if (accessToken.isEmpty()) {
        warn(QStringLiteral("sign-in reply without access token"));
        retryLater();
        return;
    }
    takeAccessToken(accessToken, utility::parseInt(object.value("expires_in"), -1));
}

void connectionManager::parseEmptyReply(const networkRequest& request, const grantContext& context)
{
    const int status = request.httpStatusCode();
    if (status == 402) {
        if (context.tfaCode.isEmpty()) {
            m_expiryTimer->stop();
            m_signInTimer->stop();
            setConnected(false);
            m_signedIn = false;
            Q_EMIT tfaCodeRequired(context.account, context.password);
        } else {
            signOut(AuthStatus::TFACodeError);
        }
    } else if (status == 401) {
        signOut(AuthStatus::CredentialsError);
    } else if (request.purpose() == purpose::refresh) {
        // A page that is no answer of the platform (a captive portal, say):
        // the refresh token was not looked at, so it is tried again.
        warn(QStringLiteral("refresh reply not readable"));
        retryLater();
    } else if (status == 0) {
        warn(QStringLiteral("sign-in not answered, network error ") + QString::number(int(request.error())));
        signOut(AuthStatus::ServerUnreachable);
    } else {
        // Nothing retries a password sign-in: the user is told and tries again.
        warn(QStringLiteral("sign-in reply not readable, HTTP ") + QString::number(status));
        signOut(AuthStatus::UnknownError);
    }
}

// The selected account may have changed since the refresh went out (the
// sign-in screen selects accounts); the token belongs to the refresh's own.
void connectionManager::persistRefreshedToken(const QString& account, const QString& token)
{
    const auto user =
        account.isEmpty() ? nullptr : m_settings->usersShared()->getById(account).dynamicCast<zuvPref::user>();
    if (!user) {
        warn(QStringLiteral("parseRefreshOrLoginReply: account of the refresh not found, refresh token not persisted"));
        return;
    }
    user->setRefreshToken(token);
}

// A refresh uses up the refresh token it sends, so the renewed one is the
// account's only valid one, even though its session is over.
void connectionManager::keepForItsAccount(const networkRequest& request, const grantContext& context,
                                          const QJsonObject& reply)
{
    info(QStringLiteral("reply of an ended sign-in ignored"));
    if (request.purpose() == purpose::refresh && reply.contains("refresh_token") && !reply.contains("error"))
        persistRefreshedToken(context.account, utility::parseString(reply.value("refresh_token")));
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

void connectionManager::refreshingTokenFailed(const networkRequest& request, const grantContext& context)
{
    if (context.generation != m_generation)
        return;
    setRefreshInFlight(false);
    if (m_shutDown)
        return;
    // QNetworkReply reports an HTTP 400 as ProtocolInvalidOperationError.
    if (request.error() == QNetworkReply::ProtocolInvalidOperationError || request.httpStatusCode() == 401) {
        dropAccessToken();
        // It opens nothing any more: the account asks for its password,
        // also when the password sign-in that follows gets no answer.
        persistRefreshedToken(context.account, QString());
        signOut(AuthStatus::RefreshTokenError);
    } else {
        retryLater();
    }
}

void connectionManager::dropAccessToken()
{
    setConnected(false);
    m_rest->clear();
    m_rest->requestClear();
    m_rest->setAccessToken(QString());
    m_channel->setAccessToken(QString());
}

// Without a verdict on the refresh token the next attempt follows within
// the retry interval (or the expiry check, whichever comes first).
void connectionManager::retryLater()
{
    dropAccessToken();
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
    m_signInTimer->stop();
    m_signedIn = false;
}

void connectionManager::onChannelConnectedChanged()
{
    setConnected(m_channel->connected());
    if (m_channel->connected() && m_signedIn)
        m_signInTimer->stop();
}

// Replies still on their way belong to a sign-in that is over: a refresh
// among them only has its renewed token kept.
void connectionManager::signInTimedOut()
{
    warn(QStringLiteral("sign-in not completed in time"));
    ++m_generation;
    setRefreshInFlight(false);
    dropAccessToken();
    m_channel->closeConnection();
    signOut(AuthStatus::ServerUnreachable);
}

void connectionManager::validateAccessToken()
{
    if (m_shutDown)
        return;
    info(QStringLiteral("validating access token"));
    const QUrl url = apiUrl::build(m_rest->apiBase(), {QStringLiteral("company"), QStringLiteral("pingpong")});
    auto request = std::make_unique<networkRequest>(QNetworkAccessManager::GetOperation, QNetworkRequest(url),
                                                    QByteArray(), purpose::tokenCheck);
    networkRequest* sent = request.get();
    const quint64 generation = m_generation;
    // Read in the emission, while the status is still there.
    connect(sent, &networkRequest::errorOccurred, this, [this, sent, generation] {
        if (checksCurrentToken(*sent, generation))
            validationFailed(sent->httpStatusCode() == 401);
    });
    connect(sent, &networkRequest::finished, this, [this, sent, generation] { onValidationReply(*sent, generation); });
    m_rest->send(std::move(request));
}

// An answer about a token that has been replaced since says nothing about
// the current one.
bool connectionManager::checksCurrentToken(const networkRequest& request, quint64 generation) const
{
    const QString checked = request.sentToken();
    return !m_shutDown && generation == m_generation && !checked.isEmpty() && checked == m_rest->accessToken();
}

void connectionManager::onValidationReply(networkRequest& request, quint64 generation)
{
    if (!checksCurrentToken(request, generation))
        return;
    if (QJsonDocument::fromJson(request.readAll()).array().contains(QJsonValue(QStringLiteral("pong")))) {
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

void connectionManager::onHibernatedChanged()
{
    if (m_os->hibernated())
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
    if (m_shutDown)
        return;
    beginSignIn(m_saml->email());
    m_refreshToken = refreshToken;
    m_settings->init(m_saml->email(), refreshToken, true);
    takeAccessToken(accessToken, expiresIn);
}

void connectionManager::info(const QString& description) const
{
    logger::instance()->info(logger::classModule(this), description);
}

void connectionManager::warn(const QString& description) const
{
    logger::instance()->warning(logger::classModule(this), description);
}

} // namespace zuv
