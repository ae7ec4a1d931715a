#pragma once

#include "integrations/calltrigger.h"
#include "integrations/lookupcache.h"
#include "integrations/oauthgrant.h"

#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <optional>

class QNetworkReply;

namespace zuvPref {
class oauthIntegration;
class user;
} // namespace zuvPref

namespace zuv {

class integrationsContext;

// What the CRM connectors signed in with OAuth 2 (HubSpot, Pipedrive) share:
// they follow their section of the account the user signed in with, sign in
// while it is switched on (consent in the browser, else the stored refresh
// token) and forget the sign-in when it is switched off, look a caller's
// number up with the access token, remember the answers per number, report
// a found contact and open its page when a trigger of the call-change rule
// asks. A connector gives its service, its section, its search and how the
// answer reads, and which addresses may carry its token.
class oauthConnector : public QObject
{
    Q_OBJECT

public:
    static constexpr int missRetrySeconds = 60;
    // A longer answer is cut off and counts as a failure: no contact, search
    // or token information is that large.
    static constexpr qint64 maxReplyBytes = 1024 * 1024;
    // How a look-up that went past the cache ended: dropped, when the cache
    // was cleaned meanwhile.
    enum class searchOutcome { found, missed, failed, dropped };
    Q_ENUM(searchOutcome)

    ~oauthConnector() override;

    bool isEnabled() const;
    bool isAuthorized() const { return m_grant.isAuthorized(); }

public Q_SLOTS:
    // Switched on: signs in with the stored refresh token, else in the
    // browser, unless signed in already. Switched off: forgets the sign-in.
    void authorize();
    void cleanCache();
    void lookupNumber(const QString& number, bool autoOpen);
    // The call-change rule for the sending call.
    void processCallChange();
    // The section changed: switched off, the sign-in is forgotten; switched
    // on, the connectors that sign in by themselves do so.
    void settingsChanged();
    // The user signed in to the platform: takes the account's section.
    void appAuthorizationSuccess();

Q_SIGNALS:
    void authorized(bool success);
    void contactInfoFound(const QString& number, const QString& name, const QString& url, bool autoOpen);
    // A look-up that went past the cache has ended, after what it found was
    // reported.
    void searchEnded(const QString& number, zuv::oauthConnector::searchOutcome outcome);

protected:
    // How a connector follows its section's switch.
    struct switching
    {
        // Switching on signs in at once; otherwise the views and the next
        // login call authorize.
        bool onSignsIn = false;
        // The data of the debug record when switching off revokes.
        QString offNote;
    };
    // One look-up under way: what it was asked with. It refers to the cache
    // only by the cache's generation.
    struct lookup
    {
        QString number;
        bool autoOpen = false;
        quint64 generation = 0;
    };
    // The reply and its JSON object: nullopt when the request failed, or the
    // reply came longer than maxReplyBytes or holds no JSON object.
    using replyHandler = std::function<void(QNetworkReply& reply, const std::optional<QJsonObject>& answer)>;

    // context must outlive the connector.
    oauthConnector(const zuv::integrationsContext& context, const oauthGrant::service& where, const switching& rule,
                   QObject* parent);

    const zuv::integrationsContext& context() const { return m_context; }
    oauthGrant& grant() { return m_grant; }
    const oauthGrant& grant() const { return m_grant; }
    // The followed section; null until the user signed in to the platform.
    zuvPref::oauthIntegration* section() const { return m_settings.data(); }
    QString logModule() const;

    // A GET with the access token to an address mayCarryToken admits; done
    // gets the reply when it has finished (not once the connector is gone).
    // False when nothing was sent.
    bool sendAuthorizedGet(const QUrl& address, const replyHandler& done);
    // The look-up found (nullopt: not found) and, when it asked to open,
    // page opens (empty: nothing). An answer after the cache was cleaned is
    // dropped.
    void completeSearch(const lookup& running, const std::optional<lookupCache::record>& found, const QString& page);
    // The look-up failed: the number is asked again next time.
    void failSearch(const lookup& running);
    void emitAuthorizationState();

    // The connector's section of account.
    virtual zuvPref::oauthIntegration* sectionOf(zuvPref::user& account) const = 0;
    // Whether the token may go to address; logs why not.
    virtual bool mayCarryToken(const QUrl& address) const = 0;
    // The search of the cleaned number ("+" and digits).
    virtual QUrl searchAddress(const QString& cleaned) const = 0;
    // Reads the service's answer to a search; ends with completeSearch or
    // failSearch, now or after further requests.
    virtual void readSearch(const QJsonObject& answer, const lookup& running) = 0;
    // Whether a sign-in lets the connector search (beyond holding a token).
    virtual bool readyToSearch() const { return true; }
    // Signed in and ready: what the connector learns of the sign-in.
    virtual void signedIn() {}
    // What the connector forgets of a revoked sign-in besides its tokens.
    virtual void forgetAccount() {}

private:
    void revokeAuthorization();
    // The object a finished reply holds, as replyHandler gets it; a reply too
    // long or not JSON is logged.
    std::optional<QJsonObject> answerOf(QNetworkReply& reply) const;
    void announce(const QString& number, const std::optional<lookupCache::record>& found, const QString& page,
                  bool open);

    const zuv::integrationsContext& m_context;
    switching m_switching;
    QNetworkAccessManager m_network;
    oauthGrant m_grant;
    QPointer<zuvPref::oauthIntegration> m_settings;
    lookupCache m_cache{missRetrySeconds, lookupCache::onFailure::backOff};
    callTrigger m_trigger{callTrigger::keyedBy::number};
    // Context of the replies' handlers: goes first, so that no reply reaches
    // a connector being destroyed.
    QObject m_replies;
};

} // namespace zuv
