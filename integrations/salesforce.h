#pragma once

#include "integrations/calltrigger.h"

#include <QJsonObject>
#include <QNetworkAccessManager>
#include "integrations/lookupcache.h"

#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>

namespace zuvPref {
class salesforceIntegration;
} // namespace zuvPref

namespace zuv {

class integrationsContext;
class timer;

// Looks the remote party of the user's calls up among the contacts and leads
// of the user's Salesforce org and offers (or opens) the record found, with
// the contact's account or the lead's company beside the name. Signs in
// with the OAuth 2 device flow on the login host and keeps the refresh
// token in the connector's settings; the access token lives in memory only
// and is renewed before it can lapse. Data requests and opened addresses
// stay on https hosts under the configured Salesforce domain.
class salesforce : public QObject
{
    Q_OBJECT
    // While a device sign-in waits: the code the user enters and the page
    // to enter it on (with the code in it), for a user whose browser did not
    // open; both empty otherwise.
    Q_PROPERTY(QString userCode READ userCode NOTIFY deviceSignInChanged)
    Q_PROPERTY(QUrl verificationPage READ verificationPage NOTIFY deviceSignInChanged)

public:
    static constexpr int pollIntervalMs = 5000;
    // What a "slow_down" answer adds to the poll interval.
    static constexpr int slowDownStepMs = 5000;
    // The token replies carry no lifetime, and an org may end idle sessions
    // after 15 minutes at the shortest: renewing every 10 stays inside it.
    static constexpr int tokenRenewalMs = 10 * 60 * 1000;
    // How long a request may stall before it counts as failed.
    static constexpr int transferTimeoutMs = 30 * 1000;
    // A longer reply is cut off and counts as failed: no token, search or
    // record is that large.
    static constexpr qint64 maxReplyBytes = 1024 * 1024;
    // How long a number that found nobody is answered from the cache.
    static constexpr int missKeptMs = 60 * 1000;

    // context must outlive the connector.
    explicit salesforce(const zuv::integrationsContext& context, QObject* parent = nullptr);
    ~salesforce() override;

    QString userCode() const { return m_userCode; }
    QUrl verificationPage() const { return m_verificationPage; }

public Q_SLOTS:
    // The call-change rule for the calling call.
    void processCallChange();
    // Signs in: with the stored refresh token, else by the device flow.
    // Nothing while a sign-in is running.
    void authenticate();
    // Forgets every cached look-up result.
    void cleanCache();
    // Looks the number up; autoOpen opens the found record in the browser.
    void testNumber(const QString& number, bool autoOpen);

Q_SIGNALS:
    // A sign-in gave an access token (true) or ended without one (false).
    void salesforceAuthorizationFinished(bool success);
    void salesforceInfoFound(const QString& number, const QString& name, const QString& url, bool autoOpen);
    void deviceSignInChanged();

private:
    // One look-up as it goes from request to request; holds copies only.
    struct lookUp
    {
        QString number;
        quint64 cacheGeneration = 0;
        bool autoOpen = false;
        QString contactUrl;
        QString contactName;
    };
    // The reply's JSON object (empty when it is none) and whether the
    // request succeeded.
    using replyHandler = std::function<void(const QJsonObject& reply, bool succeeded)>;

    zuvPref::salesforceIntegration* section() const;

    void requestDeviceCode();
    void verificationRequest(const QJsonObject& reply);
    void checkUserCode();
    void checkTokens(const QJsonObject& reply);
    // Needs a stored refresh token.
    void refreshToken();
    void refreshTokenFinished(const QJsonObject& reply, bool succeeded);
    // Takes the tokens of a token reply; false when the reply names no
    // access token or an instance outside the Salesforce domain.
    bool takeTokens(const QJsonObject& reply);
    void endSignIn(bool success);
    // The code and page shown while the device sign-in waits; empty: none.
    void showDeviceSignIn(const QString& userCode, const QUrl& page);

    void processContact(const lookUp& context, const QJsonObject& reply);
    void processContactDetails(lookUp context, const QJsonObject& reply);
    void processAccount(const lookUp& context, const QJsonObject& reply);
    void processLeadDetails(const lookUp& context, const QJsonObject& reply);
    // hit: the person's name with the account or company beside it.
    void found(const lookUp& context, const lookupCache::record& hit);
    // Tells the views, and opens the record when asked to.
    void report(const QString& number, const lookupCache::record& hit, bool autoOpen);
    // The look-up ended without a record; a failure is not remembered.
    void missed(const lookUp& context, bool failed);

    // The record's page for the user, on the instance.
    QUrl recordPage(const QString& type, const QString& id) const;
    // Whether the address may receive the access token or be opened.
    static bool trusted(const QUrl& address);
    void postToken(const QByteArray& form, const replyHandler& onReply);
    void getData(const QUrl& address, const replyHandler& onReply);
    void send(QNetworkAccessManager::Operation operation, const QNetworkRequest& request, const QByteArray& body,
              const replyHandler& onReply);

    const zuv::integrationsContext& m_context;
    lookupCache m_cache{missKeptMs / 1000, lookupCache::onFailure::backOff};
    QString m_accessToken;
    QUrl m_instanceUrl;
    QString m_deviceCode;
    QString m_userCode;
    QUrl m_verificationPage;
    // A refresh or a device flow is running.
    bool m_signingIn = false;
    std::unique_ptr<zuv::timer> m_pollTimer;
    std::unique_ptr<zuv::timer> m_renewalTimer;
    zuv::callTrigger m_trigger{zuv::callTrigger::keyedBy::number};
};

} // namespace zuv
