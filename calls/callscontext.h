#pragma once

#include "base/list.h"
#include "base/listitem.h"
#include "base/timesource.h"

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
    // The user's phone devices (item id: the account id) and caller-ID
    // numbers; the calls manager fills both.
    zuv::list* phoneDevices = nullptr;
    zuv::list* outgoingNumbers = nullptr;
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

    // What the calls manager keeps or reads beyond the items' needs.
    // A selection of the hub: the item (null when none) and its setter,
    // which notifies only on a change.
    struct selection
    {
        std::function<zuv::listItem*()> get;
        std::function<void(const QSharedPointer<zuv::listItem>&)> set;
    };
    selection phoneDevice;
    selection outgoingNumber;
    // The caller ID to restore after a next-call choice.
    selection previousOutgoingNumber;
    // The actions of the command line and of later starts of the program.
    zuv::list* pendingActions = nullptr;
    // The signed-in user's and the selected directory entry (read by
    // property name); null when none.
    std::function<zuv::listItem*()> ownUser;
    std::function<zuv::listItem*()> selectedContact;
    // Brings the main window to the front.
    std::function<void()> raiseWindow;
    // The assistant's provider key and model from the provisioning.
    std::function<void(const QString& key, const QString& model)> setUpAssistant;
};

} // namespace zuv
