/*
 * Repeats GET requests until the platform replies. Each path has one entry in a map, holding its
 * callbacks, its attempt count and its retry timer. A failure runs the failure callback and starts
 * the timer, whose timeout sends the same entry again. Entries are never erased, and map nodes do
 * not move, so the callbacks can hold plain pointers to them.
 */
#include "calls/callsstartup.h"

#include "backend/apiurl.h"
#include "backend/networkrequest.h"
#include "backend/restapimanager.h"
#include "base/logger.h"
#include "base/timer.h"
#include "base/timesource.h"
#include "calls/callscontext.h"

#include <algorithm>

namespace zuv {

namespace {

// Pauses between attempts of a failed start-up request.
constexpr int startupFirstRetryMs = 1000;
// The doubling pause is capped here: after 32000 ms the next step would be 64000 ms, so 60000 ms
// is used. The shift count stops at 6, which keeps the value from overflowing however long the
// failures last.
constexpr int startupLongestRetryMs = 60000;

} // namespace

callsStartup::callsStartup(const callsContext& context, const QString& logModule, QObject* parent)
    : QObject(parent)
    , m_context(context)
    , m_logModule(logModule)
{
}

// Defined here because destroying the map needs the full timer type, which the header only
// declares.
callsStartup::~callsStartup() = default;

void callsStartup::get(const QString& path, std::function<void(const QByteArray&)> onReply,
                       std::function<void()> onFailure)
{
    request& pending = m_requests[path];
    pending.segments = path.split(QLatin1Char('/'));
    pending.onReply = std::move(onReply);
    pending.onFailure = std::move(onFailure);
    pending.attempts = 0;
    send(pending);
}

void callsStartup::send(request& pending)
{
    // A new request for a path cancels its waiting retry, so the two are not both sent.
    if (pending.retry)
        pending.retry->stop();
    restAPIManager* rest = m_context.rest();
    if (!rest)
        return;
    auto sent = std::make_unique<networkRequest>(QNetworkAccessManager::GetOperation,
                                                 QNetworkRequest(apiUrl::build(pending.segments)), QByteArray());
    request* waiting = &pending;
    connect(sent.get(), &networkRequest::finished, this, [waiting, reply = sent.get()] {
        waiting->attempts = 0;
        waiting->onReply(reply->readAll());
    });
    connect(sent.get(), &networkRequest::errorOccurred, this, [this, waiting] {
        if (waiting->onFailure)
            waiting->onFailure();
        scheduleRetry(*waiting);
    });
    rest->send(std::move(sent));
}

void callsStartup::scheduleRetry(request& pending)
{
    // 1 s, 2 s, 4 s ... 60 s.
    const int pause = std::min(startupLongestRetryMs, startupFirstRetryMs << std::min(pending.attempts, 6));
    ++pending.attempts;
    logger::instance()->warning(m_logModule, QStringLiteral("start-up request failed, retrying"),
                                pending.segments.join(QLatin1Char('/')));
    // Timer and connection are made once per entry and reused; connecting again on each failure
    // would send several requests per timeout.
    if (!pending.retry) {
        pending.retry = m_context.time()->createTimer();
        pending.retry->setSingleShot(true);
        request* waiting = &pending;
        connect(pending.retry.get(), &timer::timeout, this, [this, waiting] { send(*waiting); });
    }
    pending.retry->start(pause);
}

} // namespace zuv
