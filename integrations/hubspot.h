#pragma once

#include "integrations/calltrigger.h"
#include "integrations/lookupcache.h"
#include "integrations/oauthgrant.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <memory>

class QNetworkReply;

namespace zuvPref {
class hubspotIntegration;
} // namespace zuvPref

namespace zuv {

class integrationsContext;

// The HubSpot connector: signs in to the user's HubSpot account (consent in
// the browser, the redirect to a local listener), keeps the access token
// fresh, looks a caller's number up among the contacts (with the contact's
// company), remembers the answers per number and reports a found contact;
// a trigger of the call-change rule opens the contact's page. The service's
// addresses are deployment values; the bearer token goes only to the API
// host, and only pages of the web application host are opened.
class hubspot : public QObject
{
    Q_OBJECT

public:
    static constexpr int missRetrySeconds = 60;
    // A longer answer is cut off and counts as a failure: no contact or
    // token information is that large.
    static constexpr qint64 maxReplyBytes = 1024 * 1024;

    // context must outlive the connector.
    explicit hubspot(const zuv::integrationsContext& context, QObject* parent = nullptr);
    ~hubspot() override;

    bool isEnabled() const;
    bool isAuthorized() const { return m_grant.isAuthorized(); }

public Q_SLOTS:
    // Signs in when switched on and not signed in yet: with the stored
    // refresh token, else in the browser. Switched off: forgets the sign-in.
    void authorize();
    void cleanCache();
    void lookupNumber(const QString& number, bool autoOpen);
    // The call-change rule for the sending call.
    void processCallChange();
    // The section changed: signs in or out as its switch says.
    void settingsChanged();
    // The user signed in to the platform: takes the account's section.
    void appAuthorizationSuccess();

Q_SIGNALS:
    void authorized(bool success);
    void contactInfoFound(const QString& number, const QString& name, const QString& url, bool autoOpen);

private:
    struct search;
    using searchPointer = std::shared_ptr<search>;

    void revokeAuthorization();
    void emitAuthorizationState();
    void requestTokenInfo();
    QNetworkReply* sendAuthorizedGet(const QUrl& address);
    void processContactSearchReply(QNetworkReply& reply, const searchPointer& running);
    void getCompanyDetails(const searchPointer& running);
    void contactSearchCompleted(const searchPointer& running);
    void reportSearchResult(const QString& number, const lookupCache::record& found, bool open);
    QString recordUrl(const QString& contactId) const;
    bool isOwnPage(const QUrl& address) const;

    const zuv::integrationsContext& m_context;
    QUrl m_apiUrl;
    QUrl m_appUrl;
    QNetworkAccessManager m_network;
    oauthGrant m_grant;
    QPointer<zuvPref::hubspotIntegration> m_settings;
    QString m_userId;
    QString m_hubId;
    lookupCache m_cache{missRetrySeconds};
    callTrigger m_trigger{callTrigger::keyedBy::number};
    // Context of the replies' handlers: goes first, so that no reply reaches
    // a connector being destroyed.
    QObject m_replies;
};

} // namespace zuv
