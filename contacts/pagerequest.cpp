/*
 * Orders a paged list's requests by two shared values: a loading flag that refuses a second page
 * while one is outstanding, and a generation number that the handlers capture and reset() raises.
 */
#include "contacts/pagerequest.h"

#include "backend/networkrequest.h"
#include "contacts/directoryrequest.h"

#include <QObject>

namespace zuv {

bool pageRequest::send(const QObject* caller, restAPIManager* rest, const QString& operation,
                       const QStringList& segments, const apiUrl::queryItems& query,
                       const std::function<void(networkRequest&)>& onPage)
{
    if (m_loading)
        return false;
    const quint64 generation = m_generation;
    networkRequest* sent = directoryRequest::send(
        caller, rest, operation, QNetworkAccessManager::GetOperation, segments, {},
        [this, generation, onPage](networkRequest& reply) {
            // Sent in generation 0 and reset to 1, a late reply must not clear the flag of the
            // request that followed it.
            if (generation != m_generation)
                return;
            m_loading = false;
            onPage(reply);
        },
        query);
    if (!sent)
        return false;
    // Left unset after a refused send, which brings no reply to clear it.
    m_loading = true;
    // A failed page leaves the list as it was: the next request asks for
    // the same offset again.
    QObject::connect(sent, &networkRequest::errorOccurred, caller, [this, generation] {
        if (generation == m_generation)
            m_loading = false;
    });
    return true;
}

void pageRequest::reset()
{
    ++m_generation;
    m_loading = false;
}

} // namespace zuv
