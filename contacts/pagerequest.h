#pragma once

#include "backend/apiurl.h"

#include <QString>
#include <QStringList>

#include <functional>

class QObject;

namespace zuv {

class networkRequest;
class restAPIManager;

// The page requests of one paged list: at most one is outstanding, and a
// page asked for before a reset is dropped when it arrives, so rows of an
// older filter, search or tab never mix with the new ones.
class pageRequest
{
public:
    bool loading() const { return m_loading; }

    // Sends a GET through directoryRequest unless a page is outstanding;
    // onPage runs with a successful reply that still belongs to the list,
    // after loading has been cleared. Returns whether a request went out.
    bool send(const QObject* caller, zuv::restAPIManager* rest, const QString& operation,
              const QStringList& segments, const zuv::apiUrl::queryItems& query,
              const std::function<void(zuv::networkRequest&)>& onPage);
    // Forgets the outstanding page: its reply is dropped and the next page
    // need not wait for it.
    void reset();

private:
    bool m_loading = false;
    quint64 m_generation = 0;
};

} // namespace zuv
