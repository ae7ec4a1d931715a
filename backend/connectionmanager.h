#pragma once

#include "base/timesource.h"
#include "base/authstatus.h"

#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

namespace zuv {

class networkRequest;
class osServices;
class restAPIManager;
class saml;
class settings;
class timer;
class websocket;

// The signed-in state towards the platform. Turns every sign-in or refresh
// reply into tokens: the access token goes to the REST manager and the event
// channel, the refresh token to the settings store (which keeps it in the
// credential store). Validates each new access token, opens the event
// channel, refreshes the token 60 s before it expires and when the platform
// refuses it, and reports the outcome of sign-ins as AuthStatus values. A
// sign-in that has not reached the event channel within its time-out is
// given up as ServerUnreachable.
class connectionManager : public QObject
{
    Q_OBJECT
    // Whether the platform is reachable with a valid token; follows the
    // event channel's connection.
    Q_PROPERTY(bool connected READ connected WRITE setConnected NOTIFY connectedChanged)
    // Whether a refresh request is out; its reply brings the only valid
    // refresh token, so the program waits for it before it quits.
    Q_PROPERTY(bool refreshInFlight READ refreshInFlight NOTIFY refreshInFlightChanged)

public:
    // What the user typed for a password sign-in.
    struct typedCredentials
    {
        QString username;
        QString password;
        // Empty until the platform has asked for one.
        QString tfaCode;
    };

    // The objects must outlive this one; they are first used by
    // setupConnections(). Without desktop services (null) suspend and resume
    // go unnoticed. The expiry check, the refresh retry and the time-out of
    // sign-in requests run on time, which must outlive it too.
    connectionManager(restAPIManager* rest, websocket* channel, saml* samlLogin, settings* store,
                      osServices* os, timeSource* time = timeSource::system(), QObject* parent = nullptr);
    ~connectionManager() override;

    bool connected() const { return m_connected; }
    void setConnected(bool value);
    bool refreshInFlight() const { return m_refreshInFlight; }
    // Whether a session holds tokens: from a sign-in's tokens until a
    // sign-in or refresh is refused.
    bool signedIn() const { return m_signedIn; }

    // Connects the REST manager, the event channel, the SAML login and the
    // desktop services; called once by the application after the event
    // channel's initialize().
    void setupConnections();
    // The refresh token the next refresh sends (a sign-in with a stored token).
    void setRefreshToken(const QString& token);
    // A password or stored-token sign-in of login begins: the session so far
    // ends, and replies to its requests (sign-in, refresh, token check) are
    // ignored from now on.
    void beginSignIn(const QString& login);
    // Sends the password sign-in of the sign-in begun last (a POST of body
    // to url); its reply is read as that sign-in's outcome.
    void sendPasswordSignIn(const QUrl& url, const QByteArray& body, const typedCredentials& typed);
    // The program quits: the timers stop, and no refresh, token check or
    // retry starts any more, nor is a token handed on. A refresh still in
    // flight only has its renewed refresh token kept for its account.
    void shutdown();

public Q_SLOTS:
    // Drops the access token and asks the platform for a new one with the
    // refresh token; nothing while a refresh is in flight.
    void refreshTokenRequest();
    // Asks the platform whether the access token is accepted.
    void validateAccessToken();

Q_SIGNALS:
    void connectedChanged();
    void refreshInFlightChanged();
    // The platform asks for a two-factor code for this sign-in.
    void tfaCodeRequired(const QString& username, const QString& password);
    // The outcome of a sign-in or refresh.
    void authStatusChanged(zuv::AuthStatus::Enum status);
    // A new access token has been handed on.
    void accessTokenRefreshed();
    void accessTokenValidationSuccess();
    void accessTokenValidationFailed();

private Q_SLOTS:
    void samlAuthorizationFinished(const QString& accessToken, const QString& refreshToken, int expiresIn);

private:
    // What a sign-in or refresh reply is read against: the sign-in it was
    // sent for, its account and, for a password sign-in, what was typed.
    struct grantContext
    {
        quint64 generation = 0;
        QString account;
        QString password;
        QString tfaCode;
    };

    // Sends a sign-in grant (password or refresh) with the transfer time-out.
    void sendGrant(const QUrl& url, const QByteArray& body, bool refresh, const grantContext& context);
    void parseRefreshOrLoginReply(networkRequest& request, const grantContext& context);
    // The platform's answer carried no tokens to read.
    void parseEmptyReply(const networkRequest& request, const grantContext& context);
    void refreshingTokenFailed(const networkRequest& request, const grantContext& context);
    void onAuthorizationFailed();
    // After a resume the token of a signed-in session is validated again.
    void onHibernatedChanged();
    void onChannelConnectedChanged();
    // The sign-in begun last has had no answer in time.
    void signInTimedOut();
    void onValidationReply(networkRequest& request, quint64 generation);
    // The current token failed its check: a refusal is answered with one
    // refresh at once, anything else waits for the retry.
    void validationFailed(bool refused);
    // A token check of the current sign-in's current token.
    bool checksCurrentToken(const networkRequest& request, quint64 generation) const;
    // A reply of an earlier sign-in, or one that came after shutdown(): only
    // a renewed refresh token is kept, for its own account.
    void keepForItsAccount(const networkRequest& request, const grantContext& context, const QJsonObject& reply);
    void checkExpiry();
    // Hands the access token on and starts the expiry check.
    void takeAccessToken(const QString& accessToken, int expiresIn);
    // The refresh token a refresh reply brought, for the account the
    // refresh was made for.
    void persistRefreshedToken(const QString& account, const QString& token);
    // Tokens dropped everywhere; the next refresh after the retry interval.
    void retryLater();
    void dropAccessToken();
    // Back to signed out with the status; the user has to sign in again.
    void signOut(AuthStatus::Enum status);
    void setRefreshInFlight(bool value);
    void info(const QString& description) const;
    void warn(const QString& description) const;

    restAPIManager* m_rest;
    websocket* m_channel;
    saml* m_saml;
    settings* m_settings;
    osServices* m_os;
    QString m_refreshToken;
    timeSource* m_time;
    std::unique_ptr<timer> m_expiryTimer;
    std::unique_ptr<timer> m_retryTimer;
    std::unique_ptr<timer> m_signInTimer;
    QDateTime m_expiry;
    bool m_connected = false;
    // Counts the sign-ins; requests carry the count of theirs.
    quint64 m_generation = 0;
    // Login of the current sign-in's account.
    QString m_account;
    // Failed token checks since the last "pong" or sign-in.
    int m_validationFailures = 0;
    bool m_refreshInFlight = false;
    // From the first token until a sign-in error: only then may a refused
    // request or a resume start token work.
    bool m_signedIn = false;
    bool m_shutDown = false;
};

} // namespace zuv
