#pragma once

#include "backend/featurecontext.h"
#include "base/list.h"
#include "base/listitem.h"
#include "base/listproxy.h"
#include "calls/callsdirectory.h"

#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zuv {

class audioPreferences;
class directoryEntry;
class permissions;
class queueEntry;
class sip;

// The calls feature's lists and selections, and what its calls, devices and
// managers reach outside their layer: the shared services, the softphone
// and the ring output below, the directory with the queues above
// (callsDirectory) and the list of pending actions the composition root
// hands in. The context must outlive the items that hold it. A missing
// neighbour (null) reads as "none": no softphone, no entry found, the
// default ring output, no pending action.
//
// A selection holds its item as the item's list holds it (shared). A QML
// write hands in a raw pointer: the same pointer as the current one does
// nothing; otherwise the entry with that item's id is taken from the
// selection's list (null when none) and the notify signal fires even when
// the stored entry stays the same. The setters signal only on change.
class callsContext : public QObject, public zuv::featureContext
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(zuv::list* phoneDevices READ phoneDevices CONSTANT)
    Q_PROPERTY(zuv::listItem* selectedPhoneDevice READ selectedPhoneDevice WRITE writeSelectedPhoneDevice NOTIFY selectedPhoneDeviceChanged)
    Q_PROPERTY(zuv::list* outgoingNumbers READ outgoingNumbers CONSTANT)
    // A QML write of null selects the number with id "0".
    Q_PROPERTY(zuv::listItem* selectedOutgoingNumber READ selectedOutgoingNumber WRITE writeSelectedOutgoingNumber NOTIFY selectedOutgoingNumberChanged)
    // The caller ID to restore after a next-call choice.
    Q_PROPERTY(zuv::listItem* previousSelectedOutgoingNumber READ previousSelectedOutgoingNumber WRITE writePreviousSelectedOutgoingNumber NOTIFY previousSelectedOutgoingNumberChanged)
    Q_PROPERTY(zuv::list* calls READ calls CONSTANT)
    Q_PROPERTY(zuv::listProxy* outgoingCalls READ outgoingCalls CONSTANT)
    Q_PROPERTY(zuv::listProxy* callsWithCallTravel READ callsWithCallTravel CONSTANT)
    // Follows the call list (see selectedCall()).
    Q_PROPERTY(zuv::listItem* selectedCall READ selectedCall WRITE writeSelectedCall NOTIFY selectedCallChanged)
    Q_PROPERTY(zuv::listItem* draggingCall READ draggingCall WRITE writeDraggingCall NOTIFY draggingCallChanged)

public:
    // What the calls read beside the shared services; any may be null.
    struct neighbours
    {
        // Answer, hang-up, hold, devices and mutes of the softphone's legs.
        zuv::sip* softphone = nullptr;
        // The directory's entries and the queues.
        const zuv::callsDirectory* directory = nullptr;
        // The output the user chose for ringing.
        const zuv::audioPreferences* audio = nullptr;
        // The actions of the command line and of later starts of the program.
        zuv::list* pendingActions = nullptr;
    };

    callsContext(featureServices shared, neighbours around, QObject* parent = nullptr);
    ~callsContext() override;

    // A context without any service: no requests, no entries, no records,
    // empty lists, the system clock; nothing is shown.
    static const callsContext& none();

    const zuv::permissions* access() const { return services().acl; }
    zuv::sip* softphone() const { return m_around.softphone; }
    zuv::list* pendingActions() const { return m_around.pendingActions; }
    // The output the user chose for ringing (an audio device id); empty for
    // the default output.
    QString ringDeviceId() const;

    // The directory and the queues, and their look-ups through it.
    const zuv::callsDirectory& directory() const;
    QSharedPointer<zuv::directoryEntry> contactById(const QString& listId) const;
    QSharedPointer<zuv::directoryEntry> contactByNumber(const QString& number) const;
    QSharedPointer<zuv::queueEntry> queueById(const QString& id) const;
    zuv::directoryEntry* ownUser() const;
    zuv::directoryEntry* selectedContact() const;

    // The user's phone devices (item id: the account id) and caller-ID
    // numbers, which the calls manager fills.
    zuv::list* phoneDevices() const { return m_phoneDevices; }
    zuv::list* outgoingNumbers() const { return m_outgoingNumbers; }
    // The call list: a ringing call plays the waiting tone while another
    // call of it is in conversation.
    zuv::list* calls() const { return m_calls; }
    zuv::listProxy* outgoingCalls() const { return m_outgoingCalls; }
    zuv::listProxy* callsWithCallTravel() const { return m_callsWithCallTravel; }
    // A call's call travel arrived: the views that show it refilter.
    void callTravelChanged() const;

    zuv::listItem* selectedPhoneDevice() const { return m_selectedPhoneDevice.data(); }
    // The selected phone device's id; empty when none.
    QString selectedPhoneDeviceId() const;
    zuv::listItem* selectedOutgoingNumber() const { return m_selectedOutgoingNumber.data(); }
    zuv::listItem* previousSelectedOutgoingNumber() const { return m_previousSelectedOutgoingNumber.data(); }
    // Follows the call list: the first call when the selected one left, a
    // call the user has just placed.
    zuv::listItem* selectedCall() const { return m_selectedCall.data(); }
    zuv::listItem* draggingCall() const { return m_draggingCall.data(); }

    // QML writes. A write of null selects the outgoing number with id "0".
    void writeSelectedPhoneDevice(zuv::listItem* value);
    void writeSelectedOutgoingNumber(zuv::listItem* value);
    void writePreviousSelectedOutgoingNumber(zuv::listItem* value);
    void writeSelectedCall(zuv::listItem* value);
    void writeDraggingCall(zuv::listItem* value);

    // The managers' setters: store and signal only on change.
    void setSelectedPhoneDevice(QSharedPointer<zuv::listItem> value);
    void setSelectedOutgoingNumber(QSharedPointer<zuv::listItem> value);
    void setPreviousSelectedOutgoingNumber(QSharedPointer<zuv::listItem> value);
    void setSelectedCall(QSharedPointer<zuv::listItem> value);
    void setDraggingCall(QSharedPointer<zuv::listItem> value);

    // Drops the selections and empties the lists; the calls hold the
    // context, so they go first.
    void clear();

Q_SIGNALS:
    void selectedPhoneDeviceChanged();
    void selectedOutgoingNumberChanged();
    void previousSelectedOutgoingNumberChanged();
    void selectedCallChanged();
    void draggingCallChanged();

private Q_SLOTS:
    void updateSelectedCall();

private:
    void setUpViews();
    // The outgoing number with value's id, or with id "0" for null.
    QSharedPointer<zuv::listItem> outgoingNumberOf(const zuv::listItem* value) const;

    neighbours m_around;
    // Children: the views first, so that they go before their lists.
    zuv::listProxy* m_outgoingCalls;
    zuv::listProxy* m_callsWithCallTravel;
    zuv::list* m_phoneDevices;
    zuv::list* m_outgoingNumbers;
    zuv::list* m_calls;

    QSharedPointer<zuv::listItem> m_selectedPhoneDevice;
    QSharedPointer<zuv::listItem> m_selectedOutgoingNumber;
    QSharedPointer<zuv::listItem> m_previousSelectedOutgoingNumber;
    QSharedPointer<zuv::listItem> m_selectedCall;
    QSharedPointer<zuv::listItem> m_draggingCall;
};

} // namespace zuv
