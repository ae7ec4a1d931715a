/*
 * Holds the lists and selections the calls feature shares, and answers questions about its
 * neighbours, with a fallback where one is null. Writes from QML are first resolved to the
 * matching list entry, while the managers' setters pass on what they are given; both end in the
 * selection helpers, which raise the notify signal. Count changes of the call list drive
 * updateSelectedCall(), and destruction goes through clear(), so that the calls go while the
 * context is still whole.
 */
#include "calls/callscontext.h"

#include "base/selection.h"
#include "calls/call.h"
#include "calls/directoryentry.h"
#include "calls/queueentry.h"
#include "sip/audiopreferences.h"

#include <utility>

namespace zuv {

namespace {

// Compared with a call's direction by both the outgoing view and updateSelectedCall(), so the two
// agree on which calls are outgoing.
const QString outgoingListDirection = QStringLiteral("OUT");

} // namespace

callsContext::callsContext(featureServices shared, neighbours around, QObject* parent)
    : QObject(parent)
    , featureContext(std::move(shared))
    , m_around(around)
    , m_outgoingCalls(new listProxy(this))
    , m_callsWithCallTravel(new listProxy(this))
    , m_phoneDevices(new list(this))
    , m_outgoingNumbers(new list(this))
    , m_calls(new list(this))
{
    m_phoneDevices->setObjectName(QStringLiteral("phoneDevicesListModel"));
    m_calls->setObjectName(QStringLiteral("callsListModel"));
    m_outgoingCalls->setObjectName(QStringLiteral("outgoingCallsListModel"));
    setUpViews();
}

callsContext::~callsContext()
{
    // Must happen in this destructor: QObject deletes the child lists later, when the selections
    // and m_around are already gone, and the calls hold this context.
    clear();
}

const callsContext& callsContext::none()
{
    static const callsContext context({}, {});
    return context;
}

void callsContext::setUpViews()
{
    const auto callFilter = [this](bool (*passes)(zuv::call&)) {
        // The returned filter outlives this function, so it copies the passes pointer instead of
        // referring to it; the rules below capture nothing, which lets them convert to that plain
        // pointer. Rows without a call are left out.
        return [this, passes](int row) {
            const QSharedPointer<zuv::call> item = m_calls->getAt(row).objectCast<zuv::call>();
            return item && passes(*item);
        };
    };
    m_outgoingCalls->setSourceModel(m_calls);
    m_outgoingCalls->setFilterFunction(
        callFilter([](zuv::call& item) { return item.direction() == outgoingListDirection; }));
    m_callsWithCallTravel->setSourceModel(m_calls);
    m_callsWithCallTravel->setFilterFunction(
        callFilter([](zuv::call& item) { return item.callTravelCount() > 0; }));
    connect(m_calls, &list::countChanged, this, &callsContext::updateSelectedCall);
}

void callsContext::clear()
{
    // The selections share ownership of their calls, so they let go before the list does. If
    // emptying the list then runs updateSelectedCall(), it finds no rows and sets null again.
    setSelectedCall(nullptr);
    setDraggingCall(nullptr);
    m_calls->clear();
}

QString callsContext::ringDeviceId() const
{
    return m_around.audio ? m_around.audio->selectedQtRingDeviceId() : QString();
}

const callsDirectory& callsContext::directory() const
{
    return m_around.directory ? *m_around.directory : callsDirectory::none();
}

QSharedPointer<directoryEntry> callsContext::contactById(const QString& listId) const
{
    return directory().contactById(listId);
}

QSharedPointer<directoryEntry> callsContext::contactByNumber(const QString& number) const
{
    return directory().contactByNumber(number);
}

QSharedPointer<queueEntry> callsContext::queueById(const QString& id) const
{
    return directory().queueById(id);
}

directoryEntry* callsContext::ownUser() const
{
    return directory().ownUser();
}

directoryEntry* callsContext::selectedContact() const
{
    return directory().selectedContact();
}

void callsContext::callTravelChanged() const
{
    // The call travel count can change with no row added or removed, so the view has to be told to
    // filter again.
    m_callsWithCallTravel->invalidate();
}

QString callsContext::selectedPhoneDeviceId() const
{
    return m_selectedPhoneDevice ? m_selectedPhoneDevice->id() : QString();
}

QSharedPointer<listItem> callsContext::outgoingNumberOf(const listItem* value) const
{
    return m_outgoingNumbers->getById(value ? value->id() : QStringLiteral("0"));
}

void callsContext::writeSelectedPhoneDevice(listItem* value)
{
    // entryOf() supplies the list's own shared pointer; wrapping value in a new QSharedPointer
    // would give the item a second, independent owner.
    selection::write(this, m_selectedPhoneDevice, value, selection::entryOf(*m_phoneDevices, value),
                     &callsContext::selectedPhoneDeviceChanged);
}

void callsContext::writeSelectedOutgoingNumber(listItem* value)
{
    selection::write(this, m_selectedOutgoingNumber, value, outgoingNumberOf(value),
                     &callsContext::selectedOutgoingNumberChanged);
}

void callsContext::writePreviousSelectedOutgoingNumber(listItem* value)
{
    selection::write(this, m_previousSelectedOutgoingNumber, value, outgoingNumberOf(value),
                     &callsContext::previousSelectedOutgoingNumberChanged);
}

void callsContext::writeSelectedCall(listItem* value)
{
    selection::write(this, m_selectedCall, value, selection::entryOf(*m_calls, value),
                     &callsContext::selectedCallChanged);
}

void callsContext::writeDraggingCall(listItem* value)
{
    selection::write(this, m_draggingCall, value, selection::entryOf(*m_calls, value),
                     &callsContext::draggingCallChanged);
}

void callsContext::setSelectedPhoneDevice(QSharedPointer<listItem> value)
{
    selection::store(this, m_selectedPhoneDevice, std::move(value), &callsContext::selectedPhoneDeviceChanged);
}

void callsContext::setSelectedOutgoingNumber(QSharedPointer<listItem> value)
{
    selection::store(this, m_selectedOutgoingNumber, std::move(value), &callsContext::selectedOutgoingNumberChanged);
}

void callsContext::setPreviousSelectedOutgoingNumber(QSharedPointer<listItem> value)
{
    selection::store(this, m_previousSelectedOutgoingNumber, std::move(value),
                     &callsContext::previousSelectedOutgoingNumberChanged);
}

void callsContext::setSelectedCall(QSharedPointer<listItem> value)
{
    selection::store(this, m_selectedCall, std::move(value), &callsContext::selectedCallChanged);
}

void callsContext::setDraggingCall(QSharedPointer<listItem> value)
{
    selection::store(this, m_draggingCall, std::move(value), &callsContext::draggingCallChanged);
}

// The rules run in order; the first that applies decides.
void callsContext::updateSelectedCall()
{
    if (m_calls->count() == 0) {
        setSelectedCall(nullptr);
        return;
    }
    // When an empty list gets its first call, nothing is selected yet, so row 0 is taken whatever
    // its direction.
    if (!m_selectedCall || !selection::holds(*m_calls, m_selectedCall)) {
        setSelectedCall(m_calls->getAt(0));
        return;
    }
    // A call the user has just placed takes over.
    const auto last = m_calls->getAt(m_calls->count() - 1).objectCast<zuv::call>();
    // With A selected, an outgoing B added at the end becomes the selected call, while an incoming
    // B leaves A selected.
    if (last && last->direction() == outgoingListDirection)
        setSelectedCall(last);
}

} // namespace zuv
