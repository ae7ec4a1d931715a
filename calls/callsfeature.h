#pragma once

#include "base/list.h"
#include "base/listitem.h"
#include "base/listproxy.h"
#include "calls/calls.h"

#include <QObject>
#include <QSharedPointer>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace zuv {

class callsContext;
class websocket;

// The calls feature: the call list with its views, the phone devices and
// caller-ID numbers, their selections, and the calls manager that fills
// them. QML reaches it as the singleton ZUVCalls of the module zuv.calls:
//
//     import zuv.calls
//     ListView { model: ZUVCalls.calls }
//     onClicked: ZUVCalls.callsManager.call(number)
//
// The singleton is the instance the composition root hands to
// setQmlInstance() before an engine first reads it; engines never own it.
//
// A selection holds its item as the item's list holds it (shared). A QML
// write hands in a raw pointer: the same pointer as the current one does
// nothing; otherwise the entry with that item's id is taken from the
// selection's list (null when none) and the notify signal fires even when the
// stored entry stays the same. The managers' setters signal only on change.
class callsFeature : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(ZUVCalls)
    QML_SINGLETON
    // Dialling, answering, the merge partners, the end notices.
    Q_PROPERTY(zuv::calls* callsManager READ callsManager CONSTANT)
    Q_PROPERTY(zuv::list* phoneDevices READ phoneDevices CONSTANT)
    Q_PROPERTY(zuv::listItem* selectedPhoneDevice READ selectedPhoneDevice WRITE writeSelectedPhoneDevice NOTIFY selectedPhoneDeviceChanged)
    Q_PROPERTY(zuv::list* outgoingNumbers READ outgoingNumbers CONSTANT)
    // A QML write of null selects the number with id "0".
    Q_PROPERTY(zuv::listItem* selectedOutgoingNumber READ selectedOutgoingNumber WRITE writeSelectedOutgoingNumber NOTIFY selectedOutgoingNumberChanged)
    Q_PROPERTY(zuv::listItem* previousSelectedOutgoingNumber READ previousSelectedOutgoingNumber WRITE writePreviousSelectedOutgoingNumber NOTIFY previousSelectedOutgoingNumberChanged)
    Q_PROPERTY(zuv::list* calls READ calls CONSTANT)
    Q_PROPERTY(zuv::listProxy* outgoingCalls READ outgoingCalls CONSTANT)
    Q_PROPERTY(zuv::listProxy* callsWithCallTravel READ callsWithCallTravel CONSTANT)
    // Follows the call list (updateSelectedCall).
    Q_PROPERTY(zuv::listItem* selectedCall READ selectedCall WRITE writeSelectedCall NOTIFY selectedCallChanged)
    Q_PROPERTY(zuv::listItem* draggingCall READ draggingCall WRITE writeDraggingCall NOTIFY draggingCallChanged)

public:
    // context must outlive the feature; events may be null.
    callsFeature(const zuv::callsContext* context, zuv::websocket* events, QObject* parent = nullptr);
    ~callsFeature() override;

    // The instance every engine's ZUVCalls is; null: none. A feature that
    // goes takes itself out.
    static void setQmlInstance(callsFeature* feature);
    static callsFeature* create(QQmlEngine* engine, QJSEngine* scriptEngine);

    zuv::calls* callsManager() { return &m_callsManager; }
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

    // After the lists it fills.
    zuv::calls m_callsManager;
};

} // namespace zuv
