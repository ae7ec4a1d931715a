#pragma once

#include "backend/featureservices.h"
#include "base/list.h"
#include "routing/routingcontext.h"
#include "settings/user.h"

#include <memory>

// The routing layer's context as a test builds it: the services the test
// gives, real lists for the calendar's exceptions and the queues, and the
// account's local preferences (localUser, null for none). The context is
// made on first use from what is set by then.
class testRoutingContext
{
public:
    zuv::featureServices services;
    mutable zuv::list scheduleList;
    mutable zuv::list queueList;
    zuvPref::user preferences;
    zuvPref::user* localUser = &preferences;

    zuv::routingContext& made() const
    {
        if (!m_made) {
            zuv::featureServices given = services;
            if (!given.localPreferences)
                given.localPreferences = [this] { return localUser; };
            m_made = std::make_unique<zuv::routingContext>(
                given, zuv::routingContext::neighbours{nullptr, &scheduleList, &queueList});
        }
        return *m_made;
    }

private:
    mutable std::unique_ptr<zuv::routingContext> m_made;
};
