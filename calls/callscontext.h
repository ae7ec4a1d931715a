#pragma once

#include "backend/featurecontext.h"
#include "calls/callsdirectory.h"

#include <QJsonObject>
#include <QSharedPointer>
#include <QString>

namespace zuvPref {
class user;
}

namespace zuv {

class call;
class directoryEntry;
class list;
class listItem;
class permissions;
class queueEntry;
class restAPIManager;
class sip;
class timeSource;

// What the items of the calls layer use outside their layer: the shared
// services (featureServices: REST, clock, permissions, preference records,
// the window's notices and focus), the softphone, the directory with the
// queues (callsDirectory), the feature's lists and selections and raising
// the window, which the composition root implements. The context must
// outlive the items that hold it. A missing service (null) reads as "none":
// no request is sent, no entry or record is found.
class callsContext : public featureContext
{
public:
    explicit callsContext(featureServices shared = {});
    virtual ~callsContext() = default;

    // A context without any service: no requests, no entries, no records,
    // the system clock; nothing is shown.
    static const callsContext& none();

    const zuv::permissions* access() const { return services().acl; }

    // The softphone: answer, hang-up, hold, devices and mutes of its legs.
    virtual zuv::sip* softphone() const = 0;

    // The directory and the queues, and their look-ups through it.
    virtual const zuv::callsDirectory& directory() const = 0;
    QSharedPointer<zuv::directoryEntry> contactById(const QString& listId) const;
    QSharedPointer<zuv::directoryEntry> contactByNumber(const QString& number) const;
    QSharedPointer<zuv::queueEntry> queueById(const QString& id) const;
    zuv::directoryEntry* ownUser() const;
    zuv::directoryEntry* selectedContact() const;

    // The hub's lists. The user's phone devices (item id: the account id)
    // and caller-ID numbers, which the calls manager fills.
    virtual zuv::list* phoneDevices() const = 0;
    virtual zuv::list* outgoingNumbers() const = 0;
    // The call list: a ringing call plays the waiting tone while another
    // call of it is in conversation.
    virtual const zuv::list* calls() const = 0;
    // The actions of the command line and of later starts of the program.
    virtual zuv::list* pendingActions() const = 0;
    // A call's call travel arrived: the views that show it refilter.
    virtual void callTravelChanged() const = 0;

    // The hub's selections; the setters notify only on a change.
    virtual zuv::call* selectedCall() const = 0;
    virtual zuv::listItem* selectedPhoneDevice() const = 0;
    virtual void setSelectedPhoneDevice(const QSharedPointer<zuv::listItem>& value) const = 0;
    virtual zuv::listItem* selectedOutgoingNumber() const = 0;
    virtual void setSelectedOutgoingNumber(const QSharedPointer<zuv::listItem>& value) const = 0;
    // The caller ID to restore after a next-call choice.
    virtual zuv::listItem* previousSelectedOutgoingNumber() const = 0;
    virtual void setPreviousSelectedOutgoingNumber(const QSharedPointer<zuv::listItem>& value) const = 0;
    // The selected phone device's id; empty when none.
    QString selectedPhoneDeviceId() const;

    // The main window and the desktop.
    // The output the user chose for ringing (an audio device id); the
    // default output when empty or unknown.
    virtual QString ringDeviceId() const = 0;
    // Brings the main window to the front.
    virtual void raiseWindow() const = 0;
    // The assistant's provider key and model from the provisioning.
    virtual void setUpAssistant(const QString& key, const QString& model) const = 0;
};

} // namespace zuv
