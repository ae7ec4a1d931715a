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
class pipedriveIntegration;
} // namespace zuvPref

namespace zuv {

class integrationsContext;

// The Pipedrive connector: signs in to the user's Pipedrive company (consent
// in the browser, the redirect through the platform's relay to a local
// listener), keeps the access token fresh, looks a caller's number up among
// the company's persons on the API address the token reply names, remembers
// the answers per number and reports a found person; a trigger of the
// call-change rule opens the person's page. The bearer token and the pages
// opened stay on https hosts under the configured Pipedrive domain.
class pipedrive : public QObject
{
    Q_OBJECT

public:
    static constexpr int missRetrySeconds = 60;
    // A longer answer is cut off and counts as a failure: no search answer
    // is that large.
    static constexpr qint64 maxReplyBytes = 1024 * 1024;

    // context must outlive the connector.
    explicit pipedrive(const zuv::integrationsContext& context, QObject* parent = nullptr);
    ~pipedrive() override;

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
    // The section changed: switched off, the sign-in is forgotten.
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
    void takeTokenReply(const QVariantMap& values);
    QNetworkReply* sendAuthorizedGet(const QUrl& address);
    void processContactSearchReply(QNetworkReply& reply, const searchPointer& running);
    void processContactSearchCompleted(const searchPointer& running);
    QString apiAddress(const QString& path) const;
    // An https address on a host under the configured Pipedrive domain.
    static bool isPipedriveAddress(const QUrl& address);

    const zuv::integrationsContext& m_context;
    QNetworkAccessManager m_network;
    oauthGrant m_grant;
    QPointer<zuvPref::pipedriveIntegration> m_settings;
    lookupCache m_cache{missRetrySeconds};
    callTrigger m_trigger{callTrigger::keyedBy::number};
    // Context of the replies' handlers: goes first, so that no reply reaches
    // a connector being destroyed.
    QObject m_replies;
};

} // namespace zuv
