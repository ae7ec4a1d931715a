/*
 * Runs the sign-in and the contact search of a connector that works with an OAuth grant.
 * appAuthorizationSuccess() binds the account's section; from then on its changes go to
 * settingsChanged(), which signs in or revokes through m_grant, and the state leaves as
 * authorized. A call change goes through m_trigger to lookupNumber(), which asks m_cache first and
 * sends a request only for a number neither known nor asked lately. readSearch() gets the answer;
 * completeSearch() or failSearch() closes the cache entry and emits searchEnded.
 */
#include "integrations/oauthconnector.h"

#include "base/logger.h"
#include "base/timesource.h"
#include "base/utility.h"
#include "calls/call.h"
#include "calls/callcontact.h"
#include "integrations/integrationscontext.h"
#include "integrations/replysizelimit.h"
#include "settings/oauthintegration.h"
#include "settings/user.h"

#include <QJsonDocument>
#include <QNetworkReply>

namespace zuv {

namespace {

// The number as a search sends it: "+" and digits only, a leading "00" of
// a longer number shortened to "0"; empty when no digit is left.
QString cleanupNumberBeforeLookup(const QString& number)
{
    QString cleaned = utility::searchableNumber(number);
    // "0049301234567" becomes "049301234567"; "0012345", only seven characters long, stays as it
    // is.
    if (cleaned.size() >= 8 && cleaned.startsWith(QLatin1String("00")))
        cleaned.remove(0, 1);
    return cleaned;
}

} // namespace

oauthConnector::oauthConnector(const integrationsContext& context, const oauthGrant::service& where,
                               const switching& rule, QObject* parent)
    : QObject(parent)
    , m_context(context)
    , m_switching(rule)
    , m_grant(where, &m_network, context.time())
{
    connect(&m_grant, &oauthGrant::openBrowser, this, [this](const QUrl& page) { m_context.openUrl(page); });
    connect(&m_grant, &oauthGrant::granted, this, [this] {
        if (logger::instance()->logIntegrationsEvents())
            logger::instance()->info(logModule(), logModule() + QStringLiteral(" authorization granted"));
        emitAuthorizationState();
    });
    connect(&m_grant, &oauthGrant::failed, this, [this] { Q_EMIT authorized(false); });
}

oauthConnector::~oauthConnector() = default;

QString oauthConnector::logModule() const
{
    return m_grant.logModule();
}

bool oauthConnector::isEnabled() const
{
    return m_settings && m_settings->enabled();
}

void oauthConnector::appAuthorizationSuccess()
{
    zuvPref::user* account = m_context.sharedPreferences();
    if (account) {
        zuvPref::oauthIntegration* followed = sectionOf(*account);
        // Without this, changes of the former account's section would still reach
        // settingsChanged().
        if (m_settings && m_settings != followed)
            disconnect(m_settings, nullptr, this, nullptr);
        m_settings = followed;
        m_grant.setSection(followed);
        // Unique, because a repeated sign-in can come here again with the same section, and each
        // change must arrive once.
        connect(followed, &zuvPref::oauthIntegration::dataChanged, this, &oauthConnector::settingsChanged,
                Qt::UniqueConnection);
    }
    if (isEnabled() && !isAuthorized())
        authorize();
}

// Has three outcomes for a bound section: when off, it drops the tokens or a running sign-in; when
// on with tokens, it only reports the state again; when on without tokens, it starts the sign-in.
void oauthConnector::authorize()
{
    m_grant.note(QStringLiteral("authorize() called.."));
    if (!m_settings)
        return;
    if (!m_settings->enabled()) {
        if (isAuthorized() || m_grant.isRunning())
            revokeAuthorization();
        return;
    }
    if (isAuthorized())
        emitAuthorizationState();
    else
        m_grant.signIn();
}

void oauthConnector::settingsChanged()
{
    if (!m_settings)
        return;
    const QString record = logModule() + QStringLiteral("->SettingsChanged()");
    // The isRunning() test keeps a change made during a sign-in from starting a second one.
    // Without onSignsIn, switching on does nothing here and authorize() has to be called.
    if (m_switching.onSignsIn && isEnabled() && !isAuthorized() && !m_grant.isRunning()) {
        m_grant.note(record, QStringLiteral("isEnabled && !isAuthorized"));
        authorize();
    } else if (!isEnabled() && (isAuthorized() || m_grant.isRunning())) {
        m_grant.note(record, m_switching.offNote);
        revokeAuthorization();
    }
}

// Local only: nothing is sent to the service. The tokens go first, so that
// the section's changes in forgetAccount find nothing left to revoke.
void oauthConnector::revokeAuthorization()
{
    m_grant.note(QStringLiteral("revoke authorization"));
    m_grant.forget();
    forgetAccount();
    cleanCache();
    m_trigger.clear();
    emitAuthorizationState();
}

// A grant alone is not enough: until readyToSearch() holds too, the signal says false. signedIn()
// runs after the signal, and only for true.
void oauthConnector::emitAuthorizationState()
{
    const bool on = isEnabled() && isAuthorized() && readyToSearch();
    Q_EMIT authorized(on);
    if (on)
        signedIn();
}

// False means that nothing was sent and done will not be called, so the caller has to end its own
// work. The address is checked before a request with the token is made.
bool oauthConnector::sendAuthorizedGet(const QUrl& address, const replyHandler& done)
{
    if (!mayCarryToken(address))
        return false;
    QNetworkReply* reply = m_grant.authorizedGet(address, maxReplyBytes);
    if (!reply)
        return false;
    // m_replies is the connection's context object, so done is no longer called once that object
    // is gone. deleteLater() leaves the deletion to the event loop, which keeps the reply readable
    // in done.
    connect(reply, &QNetworkReply::finished, &m_replies, [this, reply, done] {
        reply->deleteLater();
        done(*reply, answerOf(*reply));
    });
    return true;
}

std::optional<QJsonObject> oauthConnector::answerOf(QNetworkReply& reply) const
{
    if (reply.error() != QNetworkReply::NoError)
        return std::nullopt;
    const QString api = logModule() + QStringLiteral("api");
    const std::optional<QByteArray> body = readWithinLimit(reply, maxReplyBytes);
    if (!body) {
        logger::instance()->warning(logModule(),
                                    api + QStringLiteral(" reply refused: longer than %1 bytes").arg(maxReplyBytes));
        return std::nullopt;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        logger::instance()->warning(logModule(), api + QStringLiteral(" reply refused: no JSON object"));
        return std::nullopt;
    }
    return document.object();
}

void oauthConnector::cleanCache()
{
    m_cache.clear();
}

void oauthConnector::lookupNumber(const QString& number, bool autoOpen)
{
    if (!m_settings || !isAuthorized())
        return;
    const QString cleaned = cleanupNumberBeforeLookup(number);
    if (cleaned.isEmpty())
        return;
    m_grant.note(QStringLiteral("lookupNumber()"),
                 number + QStringLiteral(", autoOpen=") + (autoOpen ? QStringLiteral("true") : QStringLiteral("false")));
    qint64 elapsed = 0;
    // The cache is keyed by the number as given, not by the cleaned one, and the signals carry the
    // same text; integrations::isRecordOf() compares it with the call's contact number. Only the
    // search address takes the cleaned form.
    switch (m_cache.check(number, m_context.time()->now().toSecsSinceEpoch(), autoOpen, &elapsed)) {
    case lookupCache::step::report: {
        const lookupCache::record found = *m_cache.found(number);
        announce(number, found, found.url, autoOpen);
        return;
    }
    case lookupCache::step::wait:
        m_grant.note(QStringLiteral("lookupNumber"),
                     QStringLiteral("Ignoring search request b.c.o query was recently issued, %1 seconds have elapsed "
                                    "since last check for: %2")
                         .arg(elapsed)
                         .arg(number));
        return;
    case lookupCache::step::send:
        break;
    }
    // Copied into the reply handler: the generation shows later whether the cache was cleaned
    // while the request ran.
    const lookup running{number, autoOpen, m_cache.generation()};
    const auto read = [this, running](QNetworkReply& reply, const std::optional<QJsonObject>& answer) {
        if (m_grant.failedApiReply(reply, logModule() + QStringLiteral("api")) || !answer)
            failSearch(running);
        else
            readSearch(*answer, running);
    };
    const bool sent = sendAuthorizedGet(searchAddress(cleaned), read);
    // check() has already marked the number as asked; without this it would wait for an answer
    // that never comes.
    if (!sent)
        failSearch(running);
}

// A failed search is not remembered: the number is asked again next time.
void oauthConnector::failSearch(const lookup& running)
{
    m_cache.fail(running.number, running.generation);
    Q_EMIT searchEnded(running.number, searchOutcome::failed);
}

void oauthConnector::completeSearch(const lookup& running, const std::optional<lookupCache::record>& found,
                                    const QString& page)
{
    bool pendingOpen = false;
    // The cache was cleaned while the search ran, as a revoke does: nothing is announced or
    // opened.
    if (!m_cache.finish(running.number, running.generation, found, &pendingOpen)) {
        Q_EMIT searchEnded(running.number, searchOutcome::dropped);
        return;
    }
    // pendingOpen carries the wish of a later look-up that was told to wait, so one answer serves
    // both.
    announce(running.number, found, page, running.autoOpen || pendingOpen);
    Q_EMIT searchEnded(running.number, found ? searchOutcome::found : searchOutcome::missed);
}

// Only pages the connector admitted reach the cache and page.
void oauthConnector::announce(const QString& number, const std::optional<lookupCache::record>& found,
                              const QString& page, bool open)
{
    if (found)
        Q_EMIT contactInfoFound(number, found->name, found->url, open);
    // Does not depend on found: a page can be opened for a number without a record.
    if (open && !page.isEmpty())
        m_context.openUrl(QUrl(page));
}

void oauthConnector::processCallChange()
{
    // Meant to run as a slot of a call's signal; with no sender, or one that is not a call,
    // nothing happens.
    auto* changed = qobject_cast<zuv::call*>(sender());
    if (!changed)
        return;
    // Copied into the callback below, so the look-up itself does not read the call again.
    const QString number = changed->firstCallContact() ? changed->firstCallContact()->number() : QString();
    m_trigger.evaluate(*changed, m_settings.data(),
                       [this, number](bool autoOpen) { lookupNumber(number, autoOpen); });
}

} // namespace zuv
