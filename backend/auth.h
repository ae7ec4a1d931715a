#pragma once

#include "base/authstatus.h"

#include <QObject>
#include <QString>

#include <optional>

namespace zuv {

class connectionManager;
class list;
class restAPIManager;
class saml;
class settings;
class websocket;

// The login module the sign-in screens drive: a sign-in with a password
// (and two-factor code), with the stored refresh token of the selected
// account, or through single sign-on, and a login given on the command
// line. Holds the login status that the whole interface follows; it becomes
// Success whenever the event channel connects.
class auth : public QObject
{
    Q_OBJECT
    // Outcome of the last sign-in; every assignment notifies, also of the same value.
    Q_PROPERTY(zuv::AuthStatus::Enum status READ status NOTIFY statusChanged)
    // A sign-in is under way: from its start until its outcome (or the
    // platform's request for a code, or the hand-over to single sign-on).
    Q_PROPERTY(bool signingIn READ signingIn NOTIFY signingInChanged)

public:
    // All objects must outlive this one. pendingActions is the list of
    // command-line actions (items with the properties "type" and "data");
    // null when there is none.
    auth(connectionManager* connection, saml* samlLogin, websocket* channel, settings* store, restAPIManager* rest,
         list* pendingActions, QObject* parent = nullptr);

    AuthStatus::Enum status() const { return m_status; }
    bool signingIn() const { return m_signingIn; }

public Q_SLOTS:
    // Called by the sign-in screen when it is created; runs a pending
    // command-line login.
    void init();
    // The sign-in at start: with the stored refresh token of the selected
    // account when automatic sign-in is on. The tokens are read from the
    // credential store after the settings, so the decision waits for them;
    // a sign-in the user starts first replaces it.
    void autoLogin();
    // Starts a sign-in. Without a password: the selected account's stored
    // refresh token when it is that user's password account, else single
    // sign-on with the user name as e-mail address. A sign-on in progress
    // is dropped.
    void login(const QString& username, const QString& password);
    void login(const QString& username);
    // The password sign-in, with the two-factor code when the platform asked for one.
    void tfaLogin(const QString& username, const QString& password, const QString& code);

Q_SIGNALS:
    void initialized();
    void statusChanged();
    void signingInChanged();

private Q_SLOTS:
    void processPendingActions();

private:
    void loginWithoutPassword(const QString& username);
    void runDeferredLogin();
    void runAutoLogin();
    void onAliasNotFound(const QString& email);
    void setStatus(AuthStatus::Enum value);
    void setSigningIn(bool value);

    connectionManager* m_connection;
    saml* m_saml;
    websocket* m_channel;
    settings* m_settings;
    restAPIManager* m_rest;
    list* m_pendingActions;
    AuthStatus::Enum m_status = AuthStatus::None;
    // A sign-in without password waiting for the stored secrets to be read.
    std::optional<QString> m_deferredLogin;
    // autoLogin() waits for the stored secrets.
    bool m_autoLoginDeferred = false;
    bool m_signingIn = false;
    bool m_processingActions = false;
};

} // namespace zuv
