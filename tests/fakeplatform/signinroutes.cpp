/*
 * Answers password, refresh-token and single sign-on requests from the account objects that reset
 * supplies. Every successful path ends in grant, which reports the access token through the
 * makeValid callback and records which login owns both tokens. Later calls depend on those
 * records: refreshToken spends a recorded refresh token, and loginOf maps an access token back to
 * its user. Single sign-on takes two steps, since samlUrl must create the session that samlAuthed
 * then polls.
 */
#include "tests/fakeplatform/signinroutes.h"

#include <QJsonDocument>
#include <QRandomGenerator>

namespace {

const QString defaultSamlUrl = QStringLiteral("https://sso.example.invalid/login");

// Letters, digits and the characters a base64 token brings: "+", "/", "=".
QString tokenText(const char* prefix, int serial)
{
    // The serial keeps tokens with the same prefix distinct between resets even if the random
    // number repeats. Prefix "rt" and serial 3 give "rt+3/", the number in base 36, then "=".
    const quint64 random = QRandomGenerator::global()->generate64();
    return QStringLiteral("%1+%2/%3=").arg(QLatin1String(prefix)).arg(serial).arg(random, 0, 36);
}

bool isClientRequest(const fakeRequest& request, const char* grantType)
{
    // A null grantType skips the grant check; samlUrl uses this because it needs only a client_id.
    return request.formValue("client_id").size() > 0
           && (!grantType || request.formValue("grant_type") == QLatin1String(grantType));
}

fakePlatform::answer invalidRequest()
{
    return fakePlatform::answer::json(400, QJsonDocument(QJsonObject{{"error", "invalid_request"}}));
}

} // namespace

// makeValid must hold a callable function, since grant invokes it without testing it.
signinRoutes::signinRoutes(std::function<void(const QString&)> makeValid, QObject* parent)
    : QObject(parent)
    , m_makeValid(std::move(makeValid))
    , m_samlUrl(defaultSamlUrl)
{
}

void signinRoutes::addHandlers(handlerTable& handlers)
{
    // The handlers capture this, so they must not be called once this object is destroyed.
    handlers.insert("passwordLogin", [this](const fakeRequest& request) { return passwordLogin(request); });
    handlers.insert("refreshToken", [this](const fakeRequest& request) { return refreshToken(request); });
    handlers.insert("samlUrl", [this](const fakeRequest& request) { return samlUrl(request); });
    handlers.insert("samlAuthed", [this](const fakeRequest& request) { return samlAuthed(request); });
}

void signinRoutes::reset(const QJsonArray& accounts)
{
    m_accounts = accounts;
    m_refreshTokens.clear();
    // Seeding each account's own refresh token lets a client refresh without having signed in
    // first.
    for (const QJsonValue& value : accounts) {
        const QJsonObject account = value.toObject();
        m_refreshTokens.insert(account.value("refresh_token").toString(), account.value("username").toString());
    }
    m_accessTokens.clear();
    m_samlSessions.clear();
    m_issued = 0;
    m_expiresIn = 0;
    // Two polls are answered as pending, so the third one gets the tokens.
    m_samlPendingPolls = 2;
    m_samlUrl = defaultSamlUrl;
}

bool signinRoutes::configure(const QJsonObject& options, QString* error)
{
    const QJsonValue expiresIn = options.value("expiresIn");
    const QJsonValue pendingPolls = options.value("samlPendingPolls");
    const QJsonValue url = options.value("samlUrl");
    // All options are checked before one is stored, so a rejected call changes nothing. toInt(-1)
    // yields -1 for a text or a fraction such as 1.5, which therefore fails like a negative
    // number.
    if ((!expiresIn.isUndefined() && expiresIn.toInt(-1) < 0)
        || (!pendingPolls.isUndefined() && pendingPolls.toInt(-1) < 0) || (!url.isUndefined() && !url.isString())) {
        *error = QStringLiteral("expiresIn and samlPendingPolls take whole numbers from 0, samlUrl a text");
        return false;
    }
    // An absent option falls back to the current value. Setting expiresIn to 0 returns to each
    // account's own "expires_in", as grant overrides it only above 0.
    m_expiresIn = expiresIn.toInt(m_expiresIn);
    m_samlPendingPolls = pendingPolls.toInt(m_samlPendingPolls);
    m_samlUrl = url.toString(m_samlUrl);
    return true;
}

// The saml flag is part of the key, so one username may exist once as a password account and once
// for single sign-on. A missing "saml" counts as false, and an empty object means no match.
QJsonObject signinRoutes::findAccount(const QString& username, bool saml) const
{
    for (const QJsonValue& value : m_accounts) {
        const QJsonObject account = value.toObject();
        if (account.value("username").toString() == username && account.value("saml").toBool() == saml)
            return account;
    }
    return QJsonObject();
}

// Granted tokens are looked up first because refreshed ones appear in no account object. The
// accounts' own tokens are recognised even before a grant; an unknown token gives an empty string.
QString signinRoutes::loginOf(const QString& accessToken) const
{
    if (const auto granted = m_accessTokens.constFind(accessToken); granted != m_accessTokens.cend())
        return *granted;
    for (const QJsonValue& value : m_accounts) {
        if (value["access_token"].toString() == accessToken)
            return value["username"].toString();
    }
    return QString();
}

// Earlier access tokens stay recorded, so a new grant does not end older sessions here. Inserting
// the refresh token also makes an account's original one usable again after it was spent, once the
// user signs in anew.
fakePlatform::answer signinRoutes::grant(const QJsonObject& account, const QString& accessToken,
                                         const QString& refreshToken)
{
    m_makeValid(accessToken);
    m_accessTokens.insert(accessToken, account.value("username").toString());
    m_refreshTokens.insert(refreshToken, account.value("username").toString());
    const QJsonValue expiresIn = m_expiresIn > 0 ? QJsonValue(m_expiresIn) : account.value("expires_in");
    return fakePlatform::answer::json(200, QJsonDocument(QJsonObject{{"access_token", accessToken},
                                                                      {"refresh_token", refreshToken},
                                                                      {"expires_in", expiresIn}}));
}

// The password grant: 401 (not JSON) for unknown credentials, 402 (not JSON)
// when the account has a two-factor code and the request's is empty or
// wrong, else the account's tokens. Single sign-on accounts have no password.
fakePlatform::answer signinRoutes::passwordLogin(const fakeRequest& request)
{
    if (!isClientRequest(request, "password"))
        return invalidRequest();
    const QJsonObject account = findAccount(request.formValue("username"), false);
    if (account.isEmpty() || account.value("password").toString() != request.formValue("password"))
        return fakePlatform::answer::text(401, "invalid username or password");
    // The code is looked at only after the password matched, so a 402 tells the client that the
    // password was right.
    const QString tfa = account.value("tfa").toString();
    const QString code = request.formValue("tfa");
    if (!tfa.isEmpty() && code != tfa)
        return fakePlatform::answer::text(402, code.isEmpty() ? "two-factor code required" : "invalid two-factor code");
    return grant(account, account.value("access_token").toString(), account.value("refresh_token").toString());
}

// The refresh-token grant: a known refresh token is used up and answered
// with new tokens; an unknown one gets 401 (not JSON).
fakePlatform::answer signinRoutes::refreshToken(const fakeRequest& request)
{
    if (!isClientRequest(request, "refresh_token"))
        return invalidRequest();
    // take removes the token as it reads it, so a second request with the same token finds no
    // login and gets 401.
    const QString login = m_refreshTokens.take(request.formValue("refresh_token"));
    // The token records only a username, not the kind of account, so password accounts are tried
    // first and single sign-on accounts second.
    QJsonObject account = findAccount(login, false);
    if (account.isEmpty())
        account = findAccount(login, true);
    if (login.isEmpty() || account.isEmpty())
        return fakePlatform::answer::text(401, "invalid refresh token");
    ++m_issued;
    // The suffix is added to the account's original token, not to the last one issued, so suffixes
    // do not pile up: "abc" becomes "abc.1", then "abc.2". samlUrl raises the same counter, so
    // numbers can be skipped.
    const QString accessToken = account.value("access_token").toString() + '.' + QString::number(m_issued);
    return grant(account, accessToken, tokenText("rt", m_issued));
}

// POST /saml/url/<e-mail>: a cookie and the browser address for a single
// sign-on account; 404 for any other address.
fakePlatform::answer signinRoutes::samlUrl(const fakeRequest& request)
{
    if (!isClientRequest(request, nullptr))
        return invalidRequest();
    const QString email = request.segment(3);
    if (findAccount(email, true).isEmpty())
        return fakePlatform::answer::text(404, "no single sign-on account");
    const QString cookie = tokenText("c", ++m_issued);
    // The session copies the poll count now, so a later configure affects only sessions started
    // after it.
    m_samlSessions.insert(cookie, samlSession{email, m_samlPendingPolls});
    return fakePlatform::answer::json(200, QJsonDocument(QJsonObject{{"cookie", cookie}, {"url", m_samlUrl}}));
}

// GET /saml/authed/<e-mail>/<cookie>: {} while the browser sign-in is "not
// done yet", then the tokens once; 401 for an unknown pair.
fakePlatform::answer signinRoutes::samlAuthed(const fakeRequest& request)
{
    const QString email = request.segment(3);
    const auto session = m_samlSessions.find(request.segment(4));
    // The cookie must come with the e-mail it was issued for; a mismatch leaves the session and
    // its remaining polls untouched.
    if (session == m_samlSessions.end() || session->email != email)
        return fakePlatform::answer::text(401, "unknown single sign-on session");
    if (session->pendingPolls > 0) {
        --session->pendingPolls;
        return fakePlatform::answer::json(200, QJsonDocument(QJsonObject()));
    }
    // Erasing the session before granting makes the cookie good for one set of tokens; the next
    // poll with it gets 401.
    m_samlSessions.erase(session);
    const QJsonObject account = findAccount(email, true);
    return grant(account, account.value("access_token").toString(), account.value("refresh_token").toString());
}
