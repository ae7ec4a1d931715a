#include "backend/saml.h"

#include "base/deployment.h"
#include "base/loopback.h"
#include "base/logger.h"
#include "base/timer.h"
#include "base/utility.h"
#include "backend/apiurl.h"
#include "backend/networkrequest.h"
#include "backend/restapimanager.h"

#include <QDesktopServices>
#include <QJsonDocument>
#include <QJsonObject>

namespace zuv {

namespace {

constexpr int pollIntervalMs = 3000;
// Polls go one at a time, so a poll that hangs would stop the sign-in: it
// is given up after this long and the next tick polls again.
constexpr int pollTimeoutMs = 30000;

std::unique_ptr<networkRequest> newRequest(QNetworkAccessManager::Operation operation, const QUrl& url,
                                           const QByteArray& body = QByteArray())
{
    return std::make_unique<networkRequest>(operation, QNetworkRequest(url), body,
                                            networkRequest::requestPurpose::samlSignIn);
}

} // namespace

saml::saml(restAPIManager* rest, timeSource* time, QObject* parent)
    : QObject(parent)
    , m_rest(rest)
    , m_time(time)
    , m_pollTimer(time->createTimer())
{
    m_pollTimer->setInterval(pollIntervalMs);
    connect(m_pollTimer.get(), &timer::timeout, this, &saml::poll);
}

saml::~saml() = default;

void saml::login(const QString& email)
{
    if (m_blocked)
        return;
    cancel();
    m_email = email;
    const QUrl url = apiUrl::build(m_rest->apiBase(), {QStringLiteral("saml"), QStringLiteral("url"), email});
    if (!url.isValid()) {
        // apiUrl has logged why; no platform account can have such an address.
        Q_EMIT aliasNotFound(email);
        return;
    }
    setBlocked(true);
    send(newRequest(QNetworkAccessManager::PostOperation, url, "client_id=" + utility::escape(deployment::oauthClientId())),
         &saml::onUrlReply, &saml::onUrlError);
}

void saml::cancel()
{
    ++m_attempt;
    m_pollTimer->stop();
    m_pollInFlight = false;
    m_cookie.clear();
    setBlocked(false);
}

// Read in the emission: a wait that flushes deferred deletions could take
// the reply away before a queued handler runs.
void saml::send(std::unique_ptr<networkRequest> request, void (saml::*onReply)(networkRequest&),
                void (saml::*onError)(QNetworkReply::NetworkError))
{
    networkRequest* sent = request.get();
    const quint64 attempt = m_attempt;
    connect(sent, &networkRequest::finished, this, [this, sent, attempt, onReply] {
        if (attempt == m_attempt)
            (this->*onReply)(*sent);
    });
    connect(sent, &networkRequest::errorOccurred, this, [this, attempt, onError](QNetworkReply::NetworkError code) {
        if (attempt == m_attempt)
            (this->*onError)(code);
    });
    m_rest->send(std::move(request));
}

void saml::onUrlReply(networkRequest& request)
{
    const QJsonObject object = QJsonDocument::fromJson(request.readAll()).object();
    m_cookie = utility::parseString(object.value("cookie"));
    const bool offered = !m_cookie.isEmpty() && object.contains("url");
    const bool opened = offered && openInBrowser(object.value("url").toString());
    if (opened) {
        poll();
        m_pollTimer->start();
    } else {
        m_cookie.clear();
        m_pollTimer->stop();
    }
    setBlocked(false);
    // The address has no single sign-on this program can use; the sign-in
    // screen shows no message of its own for any other outcome.
    if (offered && !opened)
        Q_EMIT aliasNotFound(m_email);
}

void saml::onUrlError(QNetworkReply::NetworkError code)
{
    m_pollTimer->stop();
    setBlocked(false);
    if (code == QNetworkReply::ContentNotFoundError)
        Q_EMIT aliasNotFound(m_email);
}

bool saml::openInBrowser(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    // The browser only gets an address whose server it can verify, or one on
    // this machine (the local platform stand-in).
    if (!loopback::securedOrLoopback(url)) {
        // Scheme and host only: the rest may carry the identity provider's request.
        warn(QStringLiteral("sign-in URL refused, not https"),
             url.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
                 .toString());
        return false;
    }
    if (!QDesktopServices::openUrl(url))
        warn(QStringLiteral("sign-in URL could not be opened in the browser"), url.host());
    return true;
}

void saml::poll()
{
    if (m_pollInFlight || m_cookie.isEmpty())
        return;
    const QUrl url =
        apiUrl::build(m_rest->apiBase(), {QStringLiteral("saml"), QStringLiteral("authed"), m_email, m_cookie});
    if (!url.isValid()) {
        m_pollTimer->stop();
        return;
    }
    auto request = newRequest(QNetworkAccessManager::GetOperation, url);
    request->setTimeout(m_time, pollTimeoutMs);
    m_pollInFlight = true;
    send(std::move(request), &saml::onPollReply, &saml::onPollError);
}

void saml::onPollReply(networkRequest& request)
{
    m_pollInFlight = false;
    const QJsonObject object = QJsonDocument::fromJson(request.readAll()).object();
    const bool hasTokens =
        object.contains("access_token") && object.contains("refresh_token") && object.contains("expires_in");
    if (!hasTokens || m_cookie.isEmpty())
        return; // not signed in yet: the next tick polls again
    const QString accessToken = utility::parseString(object.value("access_token"));
    const QString refreshToken = utility::parseString(object.value("refresh_token"));
    const int expiresIn = utility::parseInt(object.value("expires_in"), -1);
    m_cookie.clear();
    m_pollTimer->stop();
    Q_EMIT authorizationSuccess(accessToken, refreshToken, expiresIn);
}

void saml::onPollError(QNetworkReply::NetworkError code)
{
    m_pollInFlight = false;
    if (code != QNetworkReply::AuthenticationRequiredError)
        return; // the next tick polls again
    m_pollTimer->stop();
    m_cookie.clear();
    Q_EMIT aliasNotFound(m_email);
}

void saml::warn(const QString& description, const QString& data) const
{
    logger::instance()->warning(logger::classModule(this), description, data);
}

void saml::setBlocked(bool value)
{
    if (m_blocked == value)
        return;
    m_blocked = value;
    Q_EMIT blockedChanged();
}

} // namespace zuv
