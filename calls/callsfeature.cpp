#include "calls/callsfeature.h"

#include "base/qmlinstance.h"
#include "base/selection.h"
#include "calls/call.h"

namespace zuv {

namespace {

const QString outgoingListDirection = QStringLiteral("OUT");

} // namespace

callsFeature::callsFeature(const callsContext* context, websocket* events, QObject* parent)
    : QObject(parent)
    , m_callsManager(context, &m_calls, events)
{
    m_phoneDevices.setObjectName(QStringLiteral("phoneDevicesListModel"));
    m_calls.setObjectName(QStringLiteral("callsListModel"));
    m_outgoingCalls.setObjectName(QStringLiteral("outgoingCallsListModel"));
    const auto callFilter = [this](bool (*passes)(zuv::call&)) {
        return [this, passes](int row) {
            const QSharedPointer<zuv::call> item = m_calls.getAt(row).objectCast<zuv::call>();
            return item && passes(*item);
        };
    };
    m_outgoingCalls.setSourceModel(&m_calls);
    m_outgoingCalls.setFilterFunction(
        callFilter([](zuv::call& item) { return item.direction() == outgoingListDirection; }));
    m_callsWithCallTravel.setSourceModel(&m_calls);
    m_callsWithCallTravel.setFilterFunction(
        callFilter([](zuv::call& item) { return item.callTravelCount() > 0; }));
    connect(&m_calls, &list::countChanged, this, &callsFeature::updateSelectedCall);
    // The live-call rule and the pending actions follow the selections.
    connect(this, &callsFeature::selectedCallChanged, &m_callsManager, &calls::selectedCallChanged);
    connect(this, &callsFeature::selectedPhoneDeviceChanged, &m_callsManager, &calls::selectedPhoneDeviceChanged);
}

// The calls hold the context and may reach the manager on their way out:
// they go while both exist.
callsFeature::~callsFeature()
{
    setSelectedCall(nullptr);
    setDraggingCall(nullptr);
    m_calls.clear();
}

void callsFeature::setQmlInstance(callsFeature* feature)
{
    qmlInstance<callsFeature>::set(feature);
}

callsFeature* callsFeature::create(QQmlEngine*, QJSEngine*)
{
    return qmlInstance<callsFeature>::get();
}

QSharedPointer<listItem> callsFeature::outgoingNumberOf(const listItem* value) const
{
    return m_outgoingNumbers.getById(value ? value->id() : QStringLiteral("0"));
}

void callsFeature::writeSelectedPhoneDevice(listItem* value)
{
    selection::write(this, m_selectedPhoneDevice, value, selection::entryOf(m_phoneDevices, value),
                     &callsFeature::selectedPhoneDeviceChanged);
}

void callsFeature::writeSelectedOutgoingNumber(listItem* value)
{
    selection::write(this, m_selectedOutgoingNumber, value, outgoingNumberOf(value),
                     &callsFeature::selectedOutgoingNumberChanged);
}

void callsFeature::writePreviousSelectedOutgoingNumber(listItem* value)
{
    selection::write(this, m_previousSelectedOutgoingNumber, value, outgoingNumberOf(value),
                     &callsFeature::previousSelectedOutgoingNumberChanged);
}

void callsFeature::writeSelectedCall(listItem* value)
{
    selection::write(this, m_selectedCall, value, selection::entryOf(m_calls, value),
                     &callsFeature::selectedCallChanged);
}

void callsFeature::writeDraggingCall(listItem* value)
{
    selection::write(this, m_draggingCall, value, selection::entryOf(m_calls, value),
                     &callsFeature::draggingCallChanged);
}

void callsFeature::setSelectedPhoneDevice(QSharedPointer<listItem> value)
{
    selection::store(this, m_selectedPhoneDevice, std::move(value), &callsFeature::selectedPhoneDeviceChanged);
}

void callsFeature::setSelectedOutgoingNumber(QSharedPointer<listItem> value)
{
    selection::store(this, m_selectedOutgoingNumber, std::move(value), &callsFeature::selectedOutgoingNumberChanged);
}

void callsFeature::setPreviousSelectedOutgoingNumber(QSharedPointer<listItem> value)
{
    selection::store(this, m_previousSelectedOutgoingNumber, std::move(value),
                     &callsFeature::previousSelectedOutgoingNumberChanged);
}

void callsFeature::setSelectedCall(QSharedPointer<listItem> value)
{
    selection::store(this, m_selectedCall, std::move(value), &callsFeature::selectedCallChanged);
}

void callsFeature::setDraggingCall(QSharedPointer<listItem> value)
{
    selection::store(this, m_draggingCall, std::move(value), &callsFeature::draggingCallChanged);
}

// The rules run in order; the first that applies decides.
void callsFeature::updateSelectedCall()
{
    if (m_calls.count() == 0) {
        setSelectedCall(nullptr);
        return;
    }
    if (!m_selectedCall || !selection::holds(m_calls, m_selectedCall)) {
        setSelectedCall(m_calls.getAt(0));
        return;
    }
    // A call the user has just placed takes over.
    const auto last = m_calls.getAt(m_calls.count() - 1).objectCast<zuv::call>();
    if (last && last->direction() == outgoingListDirection)
        setSelectedCall(last);
}

} // namespace zuv
