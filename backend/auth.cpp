#include "backend/auth.h"

#include "base/deployment.h"
#include "base/list.h"
#include "base/logger.h"
#include "base/pendingcmdlaction.h"
#include "base/utility.h"
#include "backend/apiurl.h"
#include "backend/connectionmanager.h"
#include "backend/restapimanager.h"
#include "backend/saml.h"
#include "backend/websocket.h"
#include "settings/settings.h"

#include <QScopedValueRollback>

#include <utility>

namespace zuv {

namespace {

const QString separator = QStringLiteral("__sep__");

} // namespace

auth::auth(connectionManager* connection, saml* samlLogin, websocket* channel, settings* store, restAPIManager* rest,
           list* pendingActions, QObject* parent)
    : QObject(parent)
    , m_connection(connection)
    , m_saml(samlLogin)
    , m_channel(channel)
    , m_settings(store)
    , m_rest(rest)
    , m_pendingActions(pendingActions)
{
    if (m_pendingActions)
        connect(m_pendingActions, &list::countChanged, this, &auth::processPendingActions);
    connect(m_connection, &connectionManager::authStatusChanged, this, &auth::setStatus);
    // The code form takes over; the sign-in waits for the user.
    connect(m_connection, &connectionManager::tfaCodeRequired, this, [this] { setSigningIn(false); });
    // The channel reopens by itself with the last token it was given, which
    // may outlive a refused refresh: only a session's connection is a success.
    connect(m_channel, &websocket::connectedChanged, this, [this] {
        if (m_channel->connected() && m_connection->signedIn())
            setStatus(AuthStatus::Success);
    });
    connect(m_saml, &saml::aliasNotFound, this, &auth::onAliasNotFound);
    connect(m_settings, &settings::secretsPendingChanged, this, &auth::runDeferredLogin);
    connect(m_settings, &settings::secretsPendingChanged, this, &auth::runAutoLogin);
}

void auth::init()
{
    Q_EMIT initialized();
    if (m_pendingActions && m_pendingActions->count() > 0)
        processPendingActions();
}

void auth::autoLogin()
{
    m_autoLoginDeferred = true;
    runAutoLogin();
}

void auth::runAutoLogin()
{
    if (!m_autoLoginDeferred || m_settings->secretsPending())
        return;
    m_autoLoginDeferred = false;
    const zuvPref::user* account = m_settings->selectedSharedRecord();
    if (!m_settings->autoLogin() || !account || account->refreshToken().isEmpty())
        return;
    logger::instance()->info(logger::classModule(this), "automatic sign-in");
    login(m_settings->lastSelectedLogin(), QString());
}

void auth::login(const QString& username, const QString& password)
{
    setStatus(AuthStatus::None);
    m_deferredLogin.reset();
    m_autoLoginDeferred = false;
    m_saml->cancel();
    if (!password.isEmpty()) {
        tfaLogin(username, password, QString());
        return;
    }
    // The stored refresh tokens reach the accounts only once the
    // credential store has answered.
    if (m_settings->secretsPending()) {
        m_deferredLogin = username;
        setSigningIn(true);
        return;
    }
    loginWithoutPassword(username);
}

void auth::login(const QString& username)
{
    login(username, QString());
}

void auth::runDeferredLogin()
{
    if (m_settings->secretsPending() || !m_deferredLogin)
        return;
    loginWithoutPassword(*std::exchange(m_deferredLogin, std::nullopt));
}

void auth::loginWithoutPassword(const QString& username)
{
    const zuvPref::user* account = m_settings->selectedUserShared();
    // Without a selection the store hands out its default record, which has no login.
    const bool exists = account && !account->login().isEmpty();
    if (exists && !account->isSaml() && account->login() == username) {
        logger::instance()->info(logger::classModule(this), "login using refresh token");
        const QString refreshToken = account->refreshToken();
        m_settings->init(username, refreshToken, false);
        m_connection->beginSignIn(username);
        m_connection->setRefreshToken(refreshToken);
        setSigningIn(true);
        m_connection->refreshTokenRequest();
        return;
    }
    // Single sign-on goes on in the browser, with a state of its own.
    setSigningIn(false);
    if (!exists || account->isSaml())
        m_saml->login(username);
}

void auth::tfaLogin(const QString& username, const QString& password, const QString& code)
{
    logger::instance()->info(logger::classModule(this), "login using credentials");
    const QUrl url = apiUrl::build(m_rest->apiBase(), {QStringLiteral("oauth2"), QStringLiteral("user-credentials")});
    const QByteArray body = "password=" + utility::escape(password) + "&username=" + utility::escape(username)
                            + "&tfa=" + utility::escape(code)
                            + "&client_id=" + utility::escape(deployment::oauthClientId()) + "&grant_type=password";
    m_connection->beginSignIn(username);
    setSigningIn(true);
    m_connection->sendPasswordSignIn(url, body, {username, password, code});
}

// Removing a row runs this slot again through the list's countChanged; the
// walk below already covers every row, so that inner run does nothing.
void auth::processPendingActions()
{
    if (!m_pendingActions || m_processingActions)
        return;
    const QScopedValueRollback guard(m_processingActions, true);
    for (int row = m_pendingActions->count() - 1; row >= 0; --row) {
        const auto action = m_pendingActions->getAt(row).objectCast<pendingCmdlAction>();
        if (!action || action->type() != QLatin1String("login"))
            continue;
        const QStringList parts = action->data().split(separator);
        if (parts.size() == 2)
            login(parts.at(0), parts.at(1));
        else
            logger::instance()->warning(logger::classModule(this), "malformed login action data");
        m_pendingActions->remove(row);
    }
}

// A stored single sign-on account that the platform no longer knows as
// such is tried once more as a password account with its refresh token.
// Only the account of that address: another selected account is no
// business of this sign-in.
void auth::onAliasNotFound(const QString& email)
{
    zuvPref::user* account = m_settings->selectedUserShared();
    const bool exists = account && !account->login().isEmpty();
    if (exists && account->login() == email && account->isSaml() && !account->refreshToken().isEmpty()) {
        account->setIsSaml(false);
        login(email, QString());
        return;
    }
    setStatus(AuthStatus::SamlAliasNotFound);
}

void auth::setStatus(AuthStatus::Enum value)
{
    m_status = value;
    if (value != AuthStatus::None)
        setSigningIn(false);
    Q_EMIT statusChanged();
}

void auth::setSigningIn(bool value)
{
    if (m_signingIn == value)
        return;
    m_signingIn = value;
    Q_EMIT signingInChanged();
}

} // namespace zuv
