#pragma once

#include "app/base/list.h"
#include "app/base/listitem.h"
#include "app/base/timesource.h"

#include <QJsonObject>
#include <QSharedPointer>
#include <QString>

#include <functional>

namespace zuvPref {
class user;
}

namespace zuv {

class call;
class listProxy;
class permissions;
class restAPIManager;
class sip;

// What the items of the calls layer use outside their layer: the REST layer,
// the permissions, the preference records and the clock below it, and the
// directory and the model hub's lists above it, which the application hands
// down. The context must outlive the items that hold it. A missing service
// (null pointer, empty function) reads as "none": no request is sent, no
// entry or record is found.
struct callsContext
{
    // A directory entry (a colleague or contact item) by text; null when none.
    using entryLookup = std::function<QSharedPointer<zuv::listItem>(const QString&)>;
    // The selected preference record; null while no account is selected
    // (never a built-in default record).
    using recordSource = std::function<zuvPref::user*()>;

    zuv::restAPIManager* rest = nullptr;
    const zuv::permissions* access = nullptr;
    zuv::timeSource* time = zuv::timeSource::system();
    // By list id ("<id>_user", "<id>_contact") and by phone number.
    entryLookup contactById;
    entryLookup contactByNumber;
    // The machine-bound and the roaming record of the selected account.
    recordSource localUser;
    recordSource sharedUser;
    // The user's phone devices (item id: the account id).
    const zuv::list* phoneDevices = nullptr;
    // The company's queues (item id: queue id) and the user's call-history rows.
    const zuv::list* queues = nullptr;
    const zuv::list* callHistory = nullptr;
    // The hub's view of the calls shown with their call travel; refiltered
    // after each call-travel reply of a call.
    zuv::listProxy* callsWithCallTravel = nullptr;

    // Call control and the call's behaviour.
    // The softphone: answer, hang-up, hold, devices and mutes of its legs.
    zuv::sip* sip = nullptr;
    // The hub's call list (a ringing call plays the waiting tone while
    // another call of it is in conversation) and its selected call and
    // phone device (join and merge, which ringing leg to answer).
    const zuv::list* calls = nullptr;
    std::function<zuv::call*()> selectedCall;
    std::function<QString()> selectedPhoneDeviceId;
    // The output the user chose for ringing (an audio device id); the
    // default output when empty or unknown.
    std::function<QString()> ringDeviceId;
    // The desktop notifications of the application window.
    std::function<bool()> isWindowActive;
    std::function<void(const QString& id, const QString& type, int timeout, const QJsonObject& data)>
        showNotification;
    std::function<void(const QString& id)> removeNotification;
};

} // namespace zuv
