#pragma once

#include "tests/fakeplatform/fakeplatform.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include <functional>

// The platform's sign-in, against the accounts of "accounts.json": the
// password grant, the refresh-token grant and single sign-on. Every grant
// makes its access token valid; refresh tokens are single-use (each refresh
// answers a new one that holds "+", "/" and "=", as base64 tokens do). Tests
// set the lifetime reported as "expires_in" and how many polls of a single
// sign-on are answered "not yet" (see configure). Access tokens do not
// expire here; only the client's own clock acts on the lifetime.
class signinRoutes : public QObject
{
    Q_OBJECT

public:
    using handlerTable = QHash<QString, std::function<fakePlatform::answer(const fakeRequest&)>>;

    // makeValid adds an access token to the platform's valid bearer tokens.
    explicit signinRoutes(std::function<void(const QString&)> makeValid, QObject* parent = nullptr);

    // Adds the handlers "passwordLogin", "refreshToken", "samlUrl" and "samlAuthed".
    void addHandlers(handlerTable& handlers);
    // Back to the accounts given and the default options; issued refresh
    // tokens and sign-on sessions are forgotten.
    void reset(const QJsonArray& accounts);
    // Options, each optional: "expiresIn" (seconds reported for every new
    // access token; 0: the account's own "expires_in"), "samlPendingPolls"
    // (polls answered {} before the tokens), "samlUrl" (the browser address
    // handed out). False with an error text for a value of the wrong kind.
    bool configure(const QJsonObject& options, QString* error);
    // The login of the account an access token belongs to (its own or one
    // granted here); empty for a token of no account.
    QString loginOf(const QString& accessToken) const;

private:
    struct samlSession
    {
        QString email;
        int pendingPolls = 0;
    };

    fakePlatform::answer passwordLogin(const fakeRequest& request);
    fakePlatform::answer refreshToken(const fakeRequest& request);
    fakePlatform::answer samlUrl(const fakeRequest& request);
    fakePlatform::answer samlAuthed(const fakeRequest& request);
    // New tokens for the account: the access token made valid, the refresh token recorded.
    fakePlatform::answer grant(const QJsonObject& account, const QString& accessToken, const QString& refreshToken);
    QJsonObject findAccount(const QString& username, bool saml) const;

    std::function<void(const QString&)> m_makeValid;
    QJsonArray m_accounts;
    // Refresh token -> login of its account.
    QHash<QString, QString> m_refreshTokens;
    // Access token granted here -> login of its account.
    QHash<QString, QString> m_accessTokens;
    // Cookie -> sign-on session.
    QHash<QString, samlSession> m_samlSessions;
    int m_issued = 0;
    int m_expiresIn = 0;
    int m_samlPendingPolls = 2;
    QString m_samlUrl;
};
