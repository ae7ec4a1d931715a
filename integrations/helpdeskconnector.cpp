/*
 * Runs one lookup from a call change or a direct testNumber to the announced result. A number
 * passes the checks for settings and credentials, then the cache, and only then goes out as an
 * HTTPS or loopback request; the finished reply is judged, stored in the cache and reported. The
 * cache generation taken when sending ties a reply to the cache it was asked for, so an answer
 * that arrives after cleanCache changes nothing. Subclasses are asked for the settings, the query,
 * the reading of the reply and the signals.
 */
#include "integrations/helpdeskconnector.h"

#include "base/logger.h"
#include "base/timesource.h"
#include "base/utility.h"
#include "calls/call.h"
#include "integrations/helpdeskdomain.h"
#include "integrations/integrationscontext.h"
#include "integrations/replysizelimit.h"
#include "settings/helpdeskintegration.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>
#include <cmath>

namespace zuv {

helpdeskConnector::helpdeskConnector(const integrationsContext& context, const service& fixed, QObject* parent)
    : QObject(parent)
    , m_context(context)
    , m_service(fixed)
{
}

helpdeskConnector::~helpdeskConnector() = default;

zuvPref::user* helpdeskConnector::sharedPreferences() const
{
    return m_context.sharedPreferences();
}

QString helpdeskConnector::idText(const QJsonValue& id)
{
    // Above 2^53 a double no longer holds every whole number, so a larger id could have been
    // rounded to another person's.
    static constexpr double largestWhole = 9007199254740992.0; // 2^53
    if (id.isDouble()) {
        const double value = id.toDouble();
        // 42 gives "42"; 42.5, -1 and anything above the limit give an empty id, and so no page.
        if (value >= 0 && value <= largestWhole && value == std::floor(value))
            return QString::number(static_cast<qint64>(value));
        return {};
    }
    const QString text = id.toString();
    // isDigit also accepts the digits of other scripts, hence the ASCII bound; "12a" or "1/2" must
    // not reach the page path.
    const bool digits = !text.isEmpty()
                        && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit() && c.unicode() < 128; });
    return digits ? text : QString();
}

QUrlQuery helpdeskConnector::searchItem(const QString& key, const QString& value)
{
    QUrlQuery query;
    query.addQueryItem(key, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    return query;
}

std::optional<helpdeskConnector::account>
helpdeskConnector::tokenAccount(const zuvPref::helpdeskIntegration* settings)
{
    if (!settings || settings->domain().isEmpty() || settings->token().isEmpty())
        return std::nullopt;
    // The token takes the place of the user name; "x" merely fills the password.
    return account{settings->domain(), settings->token() + QStringLiteral(":x")};
}

std::optional<helpdeskConnector::person> helpdeskConnector::personOf(const QJsonObject& element, const QString& name)
{
    // An element that is no JSON object arrives here empty and so yields nobody. An "id" that is
    // present but unusable still gives a person, whose name is announced without a page.
    if (!element.contains(QLatin1String("id")))
        return std::nullopt;
    return person{idText(element.value(QLatin1String("id"))), name};
}

std::optional<helpdeskConnector::answer>
helpdeskConnector::firstOfCount(const QJsonObject& reply, const QString& listKey,
                                const std::function<QString(const QJsonObject&)>& nameOf)
{
    if (!reply.contains(QLatin1String("count")))
        return std::nullopt;
    answer said;
    const QJsonArray list = reply.value(listKey).toArray();
    // A count of 0 is a miss even if the list holds elements, and a positive count with an empty
    // list is a miss too.
    if (utility::parseInt(reply.value(QLatin1String("count")), -1) > 0 && !list.isEmpty()) {
        const QJsonObject first = list.first().toObject();
        said.found = personOf(first, nameOf(first));
    }
    return said;
}

bool helpdeskConnector::isHelpdeskPage(const QUrl& page, const QUrl& helpdesk)
{
    // The page is a copy of the helpdesk address with another path, so a port that was not typed
    // reads as -1 on both sides and matches.
    return page.isValid() && page.scheme() == helpdesk.scheme() && page.userInfo().isEmpty()
           && page.host() == helpdesk.host() && page.port() == helpdesk.port();
}

void helpdeskConnector::warn(const QString& description, const QString& data) const
{
    const QString module = m_service.module.isEmpty() ? logger::classModule(this) : m_service.module;
    logger::instance()->warning(module, description, data);
}

void helpdeskConnector::processCallChange()
{
    // The call is known only as the sender of the signal; when called directly, or from another
    // kind of object, this does nothing.
    auto* changed = qobject_cast<zuv::call*>(sender());
    if (!changed)
        return;
    m_trigger.evaluate(*changed, section(), [this, changed](bool autoOpen) {
        testNumber(changed->firstCallContact()->number(), autoOpen);
    });
}

void helpdeskConnector::cleanCache()
{
    m_cache.clear();
    // The next failure after a clean start is logged again.
    m_failing = false;
}

void helpdeskConnector::testNumber(const QString& number, bool autoOpen)
{
    // A withheld caller ("anonymous", "+") has nothing to search: an empty
    // filter would find the service's first person.
    if (utility::searchableNumber(number).isEmpty())
        return;
    if (!section()) {
        warn(m_service.noSettingsAtTest);
        announceAuthorization(false);
        return;
    }
    // The credentials are checked before the cache, so a number with a kept answer still announces
    // a failed authorization once they are missing.
    const std::optional<account> target = searchAccount();
    if (!target) {
        announceAuthorization(false);
        return;
    }
    if (!answerCached(number, autoOpen))
        send(number, *target, autoOpen);
}

bool helpdeskConnector::answerCached(const QString& number, bool autoOpen)
{
    switch (m_cache.check(number, m_context.time()->now().toSecsSinceEpoch(), autoOpen)) {
    case lookupCache::step::report:
        report(number, m_cache.found(number), autoOpen);
        return true;
    case lookupCache::step::wait:
        // An answered number at this step is a known miss: it is reported without a person, which
        // still confirms the authorization. Otherwise nothing is announced now.
        if (m_cache.answered(number))
            report(number, std::nullopt, autoOpen);
        return true;
    case lookupCache::step::send:
        return false;
    }
    return false;
}

void helpdeskConnector::send(const QString& number, const account& target, bool autoOpen)
{
    // searchAccount need not have checked the form of the domain, so this is where a mistyped one
    // ends, before any credentials are put into a request.
    const QUrl helpdesk = helpdeskDomain::address(target.domain);
    if (!helpdesk.isValid()) {
        warn(QStringLiteral("testNumber: the helpdesk address is not a host name"), helpdeskDomain::problem(target.domain));
        announceAuthorization(false);
        return;
    }
    QUrl address = helpdesk;
    address.setPath(m_service.searchPath);
    address.setQuery(searchQuery(utility::searchableNumber(number)));
    QNetworkRequest request(address);
    request.setRawHeader("Authorization", "Basic " + target.credentials.toUtf8().toBase64());
    // The credentials go to the helpdesk's host only, never where a
    // redirect points.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = m_network.get(request);
    // Kept by value in the handler below, to be compared with the cache's generation when the
    // reply ends.
    const quint64 generation = m_cache.generation();
    limitReplySize(*reply, largestAnswer);
    // With this as the context object, the handler is not run once the connector is gone.
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, number, helpdesk, generation, autoOpen] {
                answered(reply, number, helpdesk, generation, autoOpen);
            });
    // Only the path is logged; the number searched is in the query.
    if (logger::instance()->logIntegrationsEvents())
        logger::instance()->debug(logger::classModule(this), QStringLiteral("testNumber: searching"), address.path());
}

void helpdeskConnector::answered(QNetworkReply* reply, const QString& number, const QUrl& helpdesk,
                                 quint64 generation, bool autoOpen)
{
    // Set before the first return so that each way out frees the reply. It is deleted only after
    // control is back in the event loop, so it can still be read below.
    reply->deleteLater();
    if (generation != m_cache.generation()) {
        if (logger::instance()->logIntegrationsEvents())
            logger::instance()->debug(logger::classModule(this),
                                      QStringLiteral("numberChecked: answer after cleanCache dropped"));
        return;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Redirects are not followed, so a 302 arrives here as the final status and counts as a
    // failure.
    const bool served = reply->error() == QNetworkReply::NoError && status >= 200 && status < 300;
    const std::optional<QByteArray> bytes = served ? readWithinLimit(*reply, largestAnswer) : std::nullopt;
    // A body that is not a JSON object turns into an empty object, and the connector's read
    // decides what that means; for Freshdesk it is a failure.
    const std::optional<answer> said = bytes ? read(QJsonDocument::fromJson(*bytes).object()) : std::nullopt;
    if (!said) {
        // Refused credentials, an error of the service or of the network,
        // an answer too long: not kept, so the next look-up asks again.
        // One record per run of failures; the cache backs the number off.
        const QString reason = served && !bytes ? QStringLiteral("longer than %1 bytes").arg(largestAnswer)
                                                : reply->errorString();
        // Three failures in a row give one record; after a success the next failure is logged
        // again.
        if (!m_failing)
            warn(QStringLiteral("numberChecked: search failed"), QStringLiteral("HTTP %1, %2").arg(status).arg(reason));
        m_failing = true;
        m_cache.fail(number, generation);
        announceAuthorization(false);
        return;
    }
    std::optional<lookupCache::record> found;
    // A person without a usable id is kept with an empty address: the name is announced, but no
    // page opens.
    if (said->found) {
        found = lookupCache::record{said->found->name, {}};
        if (!said->found->id.isEmpty()) {
            QUrl page = helpdesk;
            page.setPath(m_service.pageBefore + said->found->id + m_service.pageAfter);
            if (isHelpdeskPage(page, helpdesk))
                found->url = page.toString();
        }
    }
    // The settings were there when the search began but may have gone while it ran. The answer is
    // then neither kept nor announced, and the number is released as a failure.
    if (!section()) {
        if (!m_service.noSettingsAtAnswer.isEmpty())
            warn(m_service.noSettingsAtAnswer);
        m_cache.fail(number, generation);
        return;
    }
    m_failing = false;
    // finish can set this for an opening asked for while the search was running; either wish is
    // enough to open the page.
    bool pendingOpen = false;
    m_cache.finish(number, generation, found, &pendingOpen);
    report(number, found, autoOpen || pendingOpen);
}

void helpdeskConnector::report(const QString& number, const std::optional<lookupCache::record>& found, bool autoOpen)
{
    // A miss skips the person but still announces a successful authorization, since the service
    // did answer. For a hit the person is announced first, then the page is opened, and the
    // authorization comes last.
    if (found) {
        announceFound(number, found->name, found->url, autoOpen);
        if (autoOpen && !found->url.isEmpty())
            m_context.openUrl(QUrl(found->url));
    }
    announceAuthorization(true);
}

} // namespace zuv
