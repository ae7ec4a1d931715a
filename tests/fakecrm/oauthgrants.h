#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

// The OAuth state of the fake services: their registered clients, the codes
// the consent pages gave out, the tokens, and the device codes of the device
// flow. Every token belongs to one family ("hubspot", "pipedrive",
// "salesforce") and is valid there only.
class oauthGrants
{
public:
    struct client
    {
        QString id;
        QString secret;
    };
    struct tokens
    {
        QString access;
        QString refresh;
        int expiresIn = 0;
    };
    // An OAuth error ("invalid_grant", "authorization_pending", ...) or tokens.
    struct outcome
    {
        QString error;
        QString description;
        tokens granted;
    };
    struct deviceGrant
    {
        QString deviceCode;
        QString userCode;
    };

    oauthGrants();

    // Back to the default clients, no grants, auto-approval off, one pending answer.
    void reset();
    void setClient(const QString& family, const client& value) { m_clients[family] = value; }
    client clientOf(const QString& family) const { return m_clients.value(family); }
    bool knowsClient(const QString& family, const QString& clientId) const;
    void setLifetimeSeconds(int seconds) { m_lifetimeSeconds = seconds; }
    int lifetimeSeconds() const { return m_lifetimeSeconds; }
    // The answers a device-code poll gets, in order, before the tokens.
    void setDeviceAnswers(const QStringList& answers) { m_deviceAnswers = answers; }
    QStringList deviceAnswers() const { return m_deviceAnswers; }
    // Consent given without the page's "Allow" (the tests' hook).
    void setAutoApprove(bool on) { m_autoApprove = on; }
    bool autoApprove() const { return m_autoApprove; }

    // challenge: the request's proof key challenge (S256), empty without.
    QString issueCode(const QString& family, const QString& clientId, const QString& redirectUri,
                      const QString& challenge = {});
    // A code issued with a challenge needs the verifier that hashes to it;
    // one issued without takes none.
    outcome exchangeCode(const QString& family, const QString& code, const client& presented,
                         const QString& redirectUri, const QString& verifier = {});
    outcome refresh(const QString& family, const QString& refreshToken, const client& presented);
    bool isValidAccess(const QString& family, const QString& token) const;
    // Whether token was issued and has expired (as against never issued).
    bool isExpiredAccess(const QString& family, const QString& token) const;

    deviceGrant startDevice(const QString& clientId);
    // The user confirmed the code on the connect page; false when unknown.
    bool approveUserCode(const QString& userCode);
    outcome pollDevice(const QString& deviceCode, const client& presented);

private:
    struct code
    {
        QString family;
        QString clientId;
        QString redirectUri;
        QString challenge;
    };
    struct device
    {
        QString clientId;
        QString userCode;
        bool approved = false;
        int polls = 0;
    };

    bool checkClient(const QString& family, const client& presented, outcome* failure) const;
    tokens mint(const QString& family, const QString& refreshToken = {});
    QString next(const QString& prefix);

    QHash<QString, client> m_clients;
    QHash<QString, code> m_codes;
    QHash<QString, QPair<QString, QDateTime>> m_access; // token -> family, expiry
    QHash<QString, QString> m_refresh;                 // token -> family
    QHash<QString, device> m_devices;                  // device code -> state
    QStringList m_deviceAnswers;
    int m_lifetimeSeconds = 1800;
    bool m_autoApprove = false;
    int m_serial = 0;
};
