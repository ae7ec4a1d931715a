#include "app/startchain.h"

#include "app/startuptrace.h"
#include "base/logger.h"
#include "backend/auth.h"
#include "settings/settings.h"

#include <QMetaEnum>

namespace zuv {

startChain::startChain(auth* login, settings* store, QObject* parent)
    : QObject(parent)
    , m_login(login)
    , m_store(store)
{
    connect(m_login, &auth::statusChanged, this, &startChain::onStatusChanged);
}

int startChain::awaitedStage() const
{
    const std::optional<stage> waiting = awaited();
    return waiting ? static_cast<int>(*waiting) : -1;
}

void startChain::run(stage at)
{
    const std::size_t position = index(at);
    m_ran.at(position) = true;
    std::vector<entry>& managers = m_stages.at(position);
    // All marked first: a manager may report its data inside its own start.
    for (entry& manager : managers)
        manager.pending = manager.reportsLoaded;
    for (const entry& manager : managers)
        manager.init();
    const std::size_t next = position + 1;
    if (next < stageCount && !m_triggered.at(next))
        run(static_cast<stage>(next));
    followLoading();
}

void startChain::onStatusChanged()
{
    const bool success = m_login->status() == AuthStatus::Success;
    m_store->setAutoSave(success);
    m_signedIn = success;
    m_ran.fill(false);
    if (!success) {
        followLoading();
        return;
    }
    m_logged = false;
    run(stage::signedIn);
}

void startChain::loadArrived(stage at, std::size_t position)
{
    entry& manager = m_stages.at(index(at)).at(position);
    if (!manager.pending)
        return;
    manager.pending = false;
    followLoading();
}

bool startChain::hasWork(std::size_t from) const
{
    for (std::size_t at = from; at < stageCount; ++at) {
        if (!m_stages.at(at).empty())
            return true;
    }
    return false;
}

// A stage not run yet waits for the end of the stage before it; the first
// stage runs with every Success, so it never waits.
std::optional<startChain::stage> startChain::awaited() const
{
    if (!m_signedIn)
        return std::nullopt;
    for (std::size_t at = 0; at < stageCount; ++at) {
        if (!m_ran.at(at)) {
            if (at > 0 && hasWork(at))
                return static_cast<stage>(at - 1);
            continue;
        }
        for (const entry& manager : m_stages.at(at)) {
            if (manager.pending)
                return static_cast<stage>(at);
        }
    }
    return std::nullopt;
}

void startChain::followLoading()
{
    const int waiting = awaitedStage();
    if (waiting == m_notified && m_logged)
        return;
    m_logged = true;
    const QByteArray what = waiting >= 0 ? "loading waits for the stage "
                                               + QByteArray(QMetaEnum::fromType<stage>().valueToKey(waiting))
                                         : QByteArray("loading done");
    logger::instance()->info(logger::classModule(this), QString::fromLatin1(what));
    if (waiting == m_notified)
        return;
    m_notified = waiting;
    // The start-up trace tells how long the data of a sign-in takes.
    startupTrace::mark(what.constData());
    Q_EMIT loadingChanged();
}

} // namespace zuv
