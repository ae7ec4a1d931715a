#pragma once

#include "integrations/calltrigger.h"
#include "integrations/lookupcache.h"
#include "settings/user.h"

#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QObject>
#include <QUrlQuery>

#include <functional>
#include <optional>

class QNetworkReply;

namespace zuv {

class integrationsContext;

// What the helpdesk connectors (SupportPal, Freshdesk, Zendesk) share: a
// search of the caller's number at the helpdesk host the user entered, over
// HTTPS (plain HTTP only to this machine) with Basic authentication, the answers kept per number, the
// call-change rule, and the found person's page opened in the browser. A
// connector gives its settings, its search and how its answer reads, and
// names its signals.
class helpdeskConnector : public QObject
{
    Q_OBJECT

public:
    // A miss is asked again after more than this long; a hit is kept until
    // cleanCache; a failure is asked again after the cache's back-off.
    static constexpr int missKeptSeconds = 60;
    // A longer answer is no search result: the request is dropped.
    static constexpr qint64 largestAnswer = 4 * 1024 * 1024;

    ~helpdeskConnector() override;

public Q_SLOTS:
    // The call-change rule for the sending call (its dataChanged or
    // aboutToDelete).
    void processCallChange();
    // Forgets every answer; answers still on the way are dropped.
    void cleanCache();
    // Looks the number up (also the credential test, with "666"); autoOpen:
    // open the person found in the browser.
    void testNumber(const QString& number, bool autoOpen);

protected:
    // What a search needs from the settings.
    struct account
    {
        QString domain;
        // "user:password" of the Basic header.
        QString credentials;
    };
    // A person an answer names; an empty id: no page to open.
    struct person
    {
        QString id;
        QString name;
    };
    // What an answer to a search says: nullopt when it is no search result.
    struct answer
    {
        std::optional<person> found;
    };
    // What is fixed about a helpdesk: where it searches, where a person's
    // page lies ("/agent/users/" + id + "/tickets") and its log texts (an
    // empty module: the class's; an empty text: no record).
    struct service
    {
        QString searchPath;
        QString pageBefore;
        QString pageAfter;
        QString module;
        QString noSettingsAtTest;
        QString noSettingsAtAnswer;
    };

    helpdeskConnector(const zuv::integrationsContext& context, const service& fixed, QObject* parent);

    zuvPref::user* sharedPreferences() const;
    // The section of the selected account that get returns; null without
    // an account.
    template<typename Section>
    Section* selected(Section* (zuvPref::user::*get)()) const
    {
        zuvPref::user* shared = sharedPreferences();
        return shared ? (shared->*get)() : nullptr;
    }

    // A query of one item, its value percent-encoded as a whole: a "+" goes
    // as %2B and is not read back as a blank.
    static QUrlQuery searchItem(const QString& key, const QString& value);
    // A reply holding "count": a person when count > 0 and the first element
    // of its list holds "id"; otherwise a miss. nullopt without "count".
    static std::optional<answer> firstOfCount(const QJsonObject& reply, const QString& listKey,
                                              const std::function<QString(const QJsonObject&)>& nameOf);
    // The account of a helpdesk signed in with its API token alone.
    static std::optional<account> tokenAccount(const zuvPref::helpdeskIntegration* settings);
    // The element's "id" as the page takes it, and its name; nullopt
    // without "id".
    static std::optional<person> personOf(const QJsonObject& element, const QString& name);

    // The connector's settings of the selected account; null without one.
    virtual zuvPref::localIntegration* section() const = 0;
    // The account to search in; nullopt when credentials are missing.
    virtual std::optional<account> searchAccount() const = 0;
    // The query that searches the number ("+" and digits).
    virtual QUrlQuery searchQuery(const QString& number) const = 0;
    // How the reply of a search reads; nullopt: not a search result.
    virtual std::optional<answer> read(const QJsonObject& reply) const = 0;
    virtual void announceFound(const QString& number, const QString& name, const QString& url, bool autoOpen) = 0;
    virtual void announceAuthorization(bool success) = 0;

private:
    // The id of a record as the page address takes it: a whole number (or
    // a text of digits); empty for anything else.
    static QString idText(const QJsonValue& id);
    // Only a page on the helpdesk's own scheme, host and port is opened.
    static bool isHelpdeskPage(const QUrl& page, const QUrl& helpdesk);
    // True when the cache answers (or a running search will): nothing to send.
    bool answerCached(const QString& number, bool autoOpen);
    void send(const QString& number, const account& target, bool autoOpen);
    void answered(QNetworkReply* reply, const QString& number, const QUrl& helpdesk, quint64 generation,
                  bool autoOpen);
    void report(const QString& number, const std::optional<lookupCache::record>& found, bool autoOpen);
    void warn(const QString& description, const QString& data = {}) const;

    const zuv::integrationsContext& m_context;
    service m_service;
    callTrigger m_trigger{callTrigger::keyedBy::number};
    lookupCache m_cache{missKeptSeconds, lookupCache::onFailure::backOff};
    // A search failed and none succeeded since: the failure is logged once.
    bool m_failing = false;
    // Last, so that it and its replies go before the state they report to.
    QNetworkAccessManager m_network;
};

} // namespace zuv
