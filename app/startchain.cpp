#include "app/startchain.h"

#include "backend/auth.h"
#include "settings/settings.h"

namespace zuv {

startChain::startChain(auth* login, settings* store, QObject* parent)
    : QObject(parent)
    , m_login(login)
    , m_store(store)
{
    connect(m_login, &auth::statusChanged, this, &startChain::onStatusChanged);
}

void startChain::run(stage at)
{
    for (const auto& init : m_stages.at(index(at)))
        init();
    const std::size_t next = index(at) + 1;
    if (next < stageCount && !m_triggered.at(next))
        run(static_cast<stage>(next));
}

void startChain::onStatusChanged()
{
    const bool success = m_login->status() == AuthStatus::Success;
    m_store->setAutoSave(success);
    if (success)
        run(stage::signedIn);
}

} // namespace zuv
