#pragma once

#include "base/list.h"
#include "base/listitem.h"
#include "base/listproxy.h"

#include <QObject>
#include <QSharedPointer>

namespace zuv {

// The calls subsystem's shared collections: the call list with its views,
// the phone devices and caller-ID numbers, and their selections. The model
// hub holds the one instance and gives QML its names; the calls manager
// fills the lists.
//
// A selection holds its item as the item's list holds it (shared). A QML
// write hands in a raw pointer: the same pointer as the current one does
// nothing; otherwise the entry with that item's id is taken from the
// selection's list (null when none) and the notify signal fires even when the
// stored entry stays the same. The managers' setters signal only on change.
class callsFeature : public QObject
{
    Q_OBJECT

public:
    explicit callsFeature(QObject* parent = nullptr);

    zuv::list* phoneDevices() { return &m_phoneDevices; }
    zuv::list* outgoingNumbers() { return &m_outgoingNumbers; }
    zuv::list* calls() { return &m_calls; }
    zuv::listProxy* outgoingCalls() { return &m_outgoingCalls; }
    zuv::listProxy* callsWithCallTravel() { return &m_callsWithCallTravel; }

    zuv::listItem* selectedPhoneDevice() const { return m_selectedPhoneDevice.data(); }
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

Q_SIGNALS:
    void selectedPhoneDeviceChanged();
    void selectedOutgoingNumberChanged();
    void previousSelectedOutgoingNumberChanged();
    void selectedCallChanged();
    void draggingCallChanged();

private Q_SLOTS:
    void updateSelectedCall();

private:
    // The outgoing number with value's id, or with id "0" for null.
    QSharedPointer<zuv::listItem> outgoingNumberOf(const zuv::listItem* value) const;

    // Lists before the views over them, so that the views go first.
    zuv::list m_phoneDevices;
    zuv::list m_outgoingNumbers;
    zuv::list m_calls;
    zuv::listProxy m_outgoingCalls;
    zuv::listProxy m_callsWithCallTravel;

    QSharedPointer<zuv::listItem> m_selectedPhoneDevice;
    QSharedPointer<zuv::listItem> m_selectedOutgoingNumber;
    QSharedPointer<zuv::listItem> m_previousSelectedOutgoingNumber;
    QSharedPointer<zuv::listItem> m_selectedCall;
    QSharedPointer<zuv::listItem> m_draggingCall;
};

} // namespace zuv
