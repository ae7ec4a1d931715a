#pragma once

#include <QAbstractOAuth>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

namespace zuvPref {
class oauthIntegration;
} // namespace zuvPref

namespace zuv {

class oauthRedirectListener;
class timeSource;
class timer;

// A connector's OAuth 2 sign-in with the authorization-code flow: the grant
// in the user's browser with a proof key (S256), whose local redirect
// listener listens only while the grant runs, five minutes at most; the
// refresh with a stored refresh token; and the renewal of the
// access token before it expires, on the given clock. One grant or refresh
// runs at a time: asking again meanwhile joins it. The refresh token is kept
// in the connector's section; the access token goes with the connector's
// API requests only. Tokens are never logged.
class oauthGrant : public QObject
{
    Q_OBJECT

public:
    struct service
    {
        QUrl authorization;
        QUrl token;
        // Local port of the redirect listener.
        quint16 redirectPort = 0;
        // The redirect address registered with the service, sent in place of
        // the listener's own.
        QString redirectUri;
        QStringList scopes;
        // Module name of the log records.
        QString logModule;
    };
    // The token is renewed this long before it expires (at the latest
    // halfway through a shorter lifetime).
    static constexpr qint64 renewAheadMs = 300000;
    // A grant the user has not finished in the browser by then ends.
    static constexpr int grantTimeoutMs = 5 * 60 * 1000;

    // network and clock must outlive the grant.
    oauthGrant(const service& where, QNetworkAccessManager* network, timeSource* clock, QObject* parent = nullptr);
    ~oauthGrant() override;

    void setClient(const QString& id, const QString& secret);
    // The connector's settings section, where the refresh token is kept
    // (null until the user signed in to the platform).
    void setSection(zuvPref::oauthIntegration* section) { m_section = section; }
    QString accessToken() const;
    bool isAuthorized() const { return !accessToken().isEmpty(); }
    // A grant or a refresh is under way.
    bool isRunning() const { return m_running; }
    QString logModule() const { return m_service.logModule; }
    bool isListening() const;
    // A GET of a service's API with the access token, cut off (a failure)
    // above maxBytes and not following redirects, so that the token reaches
    // no other address. The caller checks the address first.
    QNetworkReply* authorizedGet(const QUrl& address, qint64 maxBytes);
    // Whether an API reply failed; logged under api ("hubspotapi"), and a
    // refused token is renewed.
    bool failedApiReply(const QNetworkReply& reply, const QString& api);
    // A debug record of the connector's, written while integration events
    // are logged.
    void note(const QString& description, const QString& data = {}) const;

public Q_SLOTS:
    // Asks the user's consent in the browser (openBrowser).
    void start();
    // Signs in with the section's application: with its stored refresh
    // token, else in the browser. Nothing without a section.
    void signIn();
    // Renews the tokens with refreshToken (empty: the one held).
    void refresh(const QString& refreshToken = {});
    // Forgets the tokens and stops whatever runs.
    void forget();

Q_SIGNALS:
    void openBrowser(const QUrl& page);
    // Tokens came, from a grant or a refresh.
    void granted();
    void failed(const QString& description);
    // A token reply came (code exchange or refresh), before the flow takes
    // its tokens: for the fields a service adds of its own.
    void tokensReceived(const QVariantMap& values);

private:
    void stopListening();
    void finishGranted();
    void storeRefreshToken(const QString& token);
    void finishFailed(const QString& description);
    void scheduleRenewal();
    void watchTokenReply(QNetworkReply* reply);
    void addProofKey(QAbstractOAuth::Stage stage, QMultiMap<QString, QVariant>* values) const;

    service m_service;
    QNetworkAccessManager* m_network;
    std::unique_ptr<timer> m_renewal;
    std::unique_ptr<timer> m_grantTimeout;
    class codeFlow;
    codeFlow* m_flow;
    oauthRedirectListener* m_replies;
    // The proof key's verifier of the grant under way.
    QByteArray m_verifier;
    QPointer<zuvPref::oauthIntegration> m_section;
    bool m_running = false;
};

} // namespace zuv
