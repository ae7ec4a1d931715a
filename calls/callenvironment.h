#pragma once

#include "app/base/listitem.h"

#include <QSharedPointer>
#include <QString>

#include <functional>

namespace zuvPref {
class user;
}

namespace zuv {

class listProxy;
class permissions;
class restAPIManager;

// What a call reaches outside its own layer, handed down once by the owner
// of the call list (the calls layer sits below the directory and the model
// hub, so it gets their look-ups and views as plain hand-downs). Every
// pointer must outlive the calls that hold the environment; a missing one
// leaves the feature that needs it quiet.
struct callEnvironment
{
    // A record of the signed-in account, null while none is selected.
    using userSource = std::function<zuvPref::user*()>;
    // The directory entry with that list id ("<id>_user", "<id>_contact"), null when none.
    using directoryLookup = std::function<QSharedPointer<zuv::listItem>(const QString&)>;

    restAPIManager* rest = nullptr;
    permissions* acl = nullptr;
    // The roaming record (call travel and user-detail preferences).
    userSource sharedUser;
    directoryLookup contactById;
    // The hub's view of the calls shown with their call travel; refiltered
    // after each call-travel reply.
    listProxy* callsWithCallTravel = nullptr;
};

} // namespace zuv
