/*
 * Builds one REST manager per engine request, each constructed with the main manager.
 */
#include "backend/accessfactory.h"

#include "backend/restapimanager.h"

namespace zuv {

accessFactory::accessFactory(restAPIManager* main)
    : m_main(main)
{
}

accessFactory::~accessFactory() = default;

QNetworkAccessManager* accessFactory::create(QObject* parent)
{
    auto* manager = new restAPIManager(parent, m_main);
    // Queued, so clear() runs in the new manager's own thread, never inside the main manager's
    // emission.
    QObject::connect(m_main, &restAPIManager::requestClearSig, manager, &restAPIManager::clear, Qt::QueuedConnection);
    return manager;
}

} // namespace zuv
