/*
 * Ties the parts of the calls layer together through one shared context and call list. init()
 * sends the start-up requests and hands the answers to the provisioning and snapshot parts; the
 * dialling slots pass straight to the dialler. Changes in the number of live calls or in the
 * selection set bits in m_pendingChecks, and one queued run then applies the rule of one live call
 * per device and announces transcription changes. Both views filter through m_snapshot, so they
 * are declared after it and destroyed before it.
 */
#include "calls/calls.h"

#include "base/list.h"
#include "base/logger.h"
#include "calls/call.h"
#include "calls/channel.h"
#include "sip/sip.h"

#include <QJsonDocument>
#include <QSet>

#include <utility>

namespace zuv {

calls::calls(callsContext* context, websocket* events, QObject* parent)
    : QObject(parent)
    , m_context(context)
    , m_calls(context->calls())
    , m_startup(*m_context, logger::classModule(this))
    , m_provisioning(*m_context, m_startup, events, logger::classModule(this))
    , m_snapshot(*m_context, *m_calls, events, logger::classModule(this))
    , m_softphone(*m_context, *m_calls, m_snapshot, m_provisioning, logger::classModule(this))
    , m_dialler(*m_context, m_provisioning, logger::classModule(this))
    , m_endNotices(*m_context, *m_calls)
{
    connect(&m_activeCalls, &listProxy::countChanged, this,
            [this] { queueCheck(PendingCheck(HoldingCheck | TranscriptionCheck)); });
    connect(&m_snapshot, &callsSnapshot::newIncomingCall, this, &calls::newIncomingCall);
    connect(&m_snapshot, &callsSnapshot::transcriptionsChanged, this, &calls::transcriptionStartedChanged);
    connect(&m_snapshot, &callsSnapshot::callDetailsRequested, this, &calls::callDetailsRequested);
    connect(&m_snapshot, &callsSnapshot::callAdopted, this, &calls::callAdopted);
    connect(&m_provisioning, &callsProvisioning::waitEnded, &m_dialler, &callsDialler::processPendingActions);
    connect(&m_dialler, &callsDialler::hangupRequested, this, &calls::qmlHangupSelectedOrFirstCall);
    connect(&m_dialler, &callsDialler::windowRaiseRequested, this, &calls::windowRaiseRequested);
    connect(&m_provisioning, &callsProvisioning::assistantProvisioned, this, &calls::assistantProvisioned);
    m_activeCalls.setSourceModel(m_calls);
    m_inactiveCalls.setSourceModel(m_calls);
    m_activeCalls.setFilterFunction([this](int row) { return filterActiveCalls(row); });
    m_inactiveCalls.setFilterFunction([this](int row) { return filterInactiveCalls(row); });
}

calls::~calls() = default;

bool calls::transcriptionStarted() const
{
    // Worked out anew on each read; nothing is cached, so the change signal may fire without the
    // value having changed.
    for (int row = 0; row < m_calls->count(); ++row) {
        const callPointer item = m_snapshot.callAt(row);
        if (item && !item->transcriptionId().isEmpty())
            return true;
    }
    return false;
}

void calls::init()
{
    m_dialler.followShortcut();
    m_startup.get(QStringLiteral("user/accounts"),
                  [this](const QByteArray& body) { m_provisioning.parseAccounts(body); });
    m_startup.get(QStringLiteral("user/calls"),
                  [this](const QByteArray& body) { m_snapshot.merge(QJsonDocument::fromJson(body).object()); });
    m_startup.get(QStringLiteral("user/cid"), [this](const QByteArray& body) { m_provisioning.parseCallerIds(body); });
    m_provisioning.request();
    // Tried now, and again when the provisioning's wait ends, the selected device changes or the
    // queue changes.
    m_dialler.processPendingActions();
}

void calls::addSoftphoneCall(const callPointer& item)
{
    m_snapshot.addSoftphoneCall(item);
}

void calls::forgetSoftphoneCall(const callPointer& item)
{
    m_snapshot.forgetSoftphoneCall(item);
}

bool calls::filterActiveCalls(int row) const
{
    // The device test must come before the last one, which dereferences the active channel without
    // a check of its own. handleCallsHolding() in turn relies on each call in this view having a
    // device.
    const callPointer item = m_snapshot.callAt(row);
    return item && item->activeChannelPhoneDevice() && !item->hold()
        && item->activeChannel()->status() == ChannelStatus::Up;
}

bool calls::filterInactiveCalls(int row) const
{
    // The result depends on the selection, which is no change of the list's rows, so
    // handleCallsHolding() invalidates this view after a selection change.
    const callPointer item = m_snapshot.callAt(row);
    return item && item->activeChannelPhoneDevice() && item.data() != selectedCall()
        && item->conferenceExtraName().isEmpty();
}

zuv::call* calls::selectedCall() const
{
    return qobject_cast<zuv::call*>(m_context->selectedCall());
}

void calls::selectedCallChanged()
{
    queueCheck(HoldingCheck);
}

// A snapshot changes the count of live calls row by row; the rules, which
// walk every call, run once after it.
void calls::queueCheck(PendingCheck check)
{
    // Nonzero means a run is already queued. A count change sets 3, a selection change before the
    // run adds bit 1, which leaves 3, and one run does both checks.
    const bool queued = m_pendingChecks != 0;
    m_pendingChecks |= check;
    if (!queued)
        QMetaObject::invokeMethod(this, &calls::runPendingChecks, Qt::QueuedConnection);
}

void calls::runPendingChecks()
{
    // Cleared before the checks run: setHold() may change the live count, and the request that
    // follows from it must queue a new run.
    const int checks = std::exchange(m_pendingChecks, 0);
    if (checks & HoldingCheck)
        handleCallsHolding();
    if (checks & TranscriptionCheck)
        Q_EMIT transcriptionStartedChanged();
}

void calls::handleCallsHolding()
{
    m_activeCalls.invalidate();
    m_inactiveCalls.invalidate();
    zuv::call* selected = selectedCall();
    zuv::sip* facade = m_context->softphone();
    if (selected && facade)
        facade->activateCall(selected->sipCallId());
    // The selected call keeps its device; otherwise the first live call does.
    QSet<QString> devices;
    // The selected call claims its device only while it is in the live view; when held, it leaves
    // the device to the first live call.
    if (selected && selected->activeChannelPhoneDevice()) {
        for (int row = 0; row < m_activeCalls.count(); ++row) {
            if (m_activeCalls.getAt(row).data() == selected)
                devices.insert(selected->activeChannelPhoneDevice()->id());
        }
    }
    // With A and B live on one device, C on another and B selected, the set starts with B's
    // device: A is put on hold, C stays and adds its own. With no call selected, A adds the device
    // and B is put on hold.
    for (int row = 0; row < m_activeCalls.count(); ++row) {
        const auto item = m_activeCalls.getAt(row).objectCast<zuv::call>();
        if (!item || item.data() == selected)
            continue;
        const QString device = item->activeChannelPhoneDevice()->id();
        if (devices.contains(device))
            item->setHold(true);
        devices.insert(device);
    }
}

void calls::actOnNotification(NotificationOrigin::Enum, const QString& itemId, NotificationAction::Enum action,
                              const QString&)
{
    const callPointer item = m_snapshot.findByGuid(itemId);
    if (!item)
        return;
    // Answering also needs a channel that still rings, since the button may be pressed late;
    // hanging up has no such condition.
    if (action == NotificationAction::Hangup)
        item->hangup();
    else if (action == NotificationAction::Answer && item->hasRingingIncomingChannel())
        item->answer();
}

void calls::selectedPhoneDeviceChanged()
{
    m_provisioning.rememberSelectedDevice();
    m_dialler.processPendingActions();
}

void calls::processPendingActions()
{
    m_dialler.processPendingActions();
}

void calls::call(const QString& number, const QVariant& device)
{
    m_dialler.call(number, device);
}

void calls::call(const QString& number)
{
    m_dialler.call(number, QVariant());
}

void calls::activateClientAndCall(const QString& number)
{
    m_dialler.activateClientAndCall(number);
}

void calls::callDefaultNumber()
{
    m_dialler.callDefaultNumber();
}

void calls::qmlAnswerSelectedOrFirstIncomingCall()
{
    const auto incoming = [](zuv::call* item) {
        item->refilterRingChannels();
        return item->isIncoming();
    };
    if (zuv::call* chosen = selectedCall(); chosen && incoming(chosen)) {
        chosen->answer();
        return;
    }
    // Reached also when a call is selected but not incoming; the first incoming call in row order
    // is answered, and no other.
    for (int row = 0; row < m_calls->count(); ++row) {
        const callPointer item = m_snapshot.callAt(row);
        if (item && incoming(item.data())) {
            item->answer();
            return;
        }
    }
}

void calls::qmlHangupSelectedOrFirstCall()
{
    // A selected call is hung up whatever its state. Without one, just row 0 is tried, and an
    // empty list must give null there.
    if (zuv::call* chosen = selectedCall()) {
        chosen->hangup();
        return;
    }
    if (const callPointer first = m_snapshot.callAt(0))
        first->hangup();
}

} // namespace zuv
