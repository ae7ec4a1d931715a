/*
 * Turns four signals of the SIP engine into changes of the call list. Each handler looks for the
 * call by the engine's call id, an incoming call also by its GUID, channel id and dialog id, so a
 * call that the platform listed first is found and extended rather than doubled. The list itself
 * is read-only here: rows come and go through the snapshot object, which keeps a softphone call
 * alive until the platform lists it. Legs are built in one place with the provisioned account, and
 * each handler then sets the status that fits its event.
 */
#include "calls/callssoftphone.h"

#include "base/list.h"
#include "base/logger.h"
#include "calls/call.h"
#include "calls/callcontact.h"
#include "calls/callscontext.h"
#include "calls/callsprovisioning.h"
#include "calls/callssnapshot.h"
#include "calls/channel.h"
#include "calls/phonedevice.h"
#include "sip/sip.h"

namespace zuv {

namespace {

const QString softphoneOutgoingDirection = QStringLiteral("OUT");
const QString softphoneIncomingDirection = QStringLiteral("IN");

} // namespace

callsSoftphone::callsSoftphone(const callsContext& context, const list& callList, callsSnapshot& snapshot,
                               const callsProvisioning& provisioning, const QString& logModule, QObject* parent)
    : QObject(parent)
    , m_context(context)
    , m_calls(callList)
    , m_snapshot(snapshot)
    , m_provisioning(provisioning)
    , m_logModule(logModule)
{
    // Without a softphone nothing is connected, and the object stays idle for its whole life.
    zuv::sip* facade = m_context.softphone();
    if (!facade)
        return;
    // Queued, so a handler runs from the event loop after the engine's emit has returned, on
    // copied arguments. The engine may have moved on by then, which is why the handlers look the
    // call up again and accept that it is gone.
    connect(facade, &sip::callInitialized, this, &callsSoftphone::callInitialized, Qt::QueuedConnection);
    connect(facade, &sip::callIncoming, this, &callsSoftphone::callIncoming, Qt::QueuedConnection);
    connect(facade, &sip::callAnswered, this, &callsSoftphone::callAnswered, Qt::QueuedConnection);
    connect(facade, &sip::callHangup, this, &callsSoftphone::callHangup, Qt::QueuedConnection);
}

callsSoftphone::callPointer callsSoftphone::createCall(int callId, const QString& channelId) const
{
    auto item = callPointer::create(&m_context);
    // An empty record: the call counts its seconds from now, as a listed one does.
    item->parseFromJSON(QJsonObject());
    auto party = QSharedPointer<callContact>::create(&m_context);
    item->parties().append(party);
    item->setFirstCallContact(party);
    // The leg starts as Unknown; the caller finds it again by its SIP call id and sets the real
    // status before the call is listed.
    item->legs().append(createChannel(callId, channelId, ChannelStatus::Unknown));
    return item;
}

QSharedPointer<channel> callsSoftphone::createChannel(int callId, const QString& channelId, int status) const
{
    auto leg = QSharedPointer<channel>::create(&m_context);
    leg->setSipCallId(callId);
    leg->setId(channelId);
    leg->setPhoneDeviceId(m_provisioning.accountId());
    // The account id is stored on the leg in either case; the device object is added only when a
    // device list exists. The cast gives null for an entry that is no phoneDevice.
    if (const zuv::list* devices = m_context.phoneDevices())
        leg->setPhoneDevice(devices->getById(m_provisioning.accountId()).objectCast<phoneDevice>());
    leg->setStatus(status);
    return leg;
}

void callsSoftphone::callInitialized(int callId, int, const QString& number)
{
    // A call already listed under this id is left as it is, so a repeated signal adds no second
    // row.
    if (zuv::call::findInList(m_calls, {}, {}, {}, callId))
        return;
    const callPointer item = createCall(callId, {});
    // Needs no null check, because createCall has just appended a leg with this id. Status,
    // direction and party are filled in before addSoftphoneCall, so the row joins the list
    // complete.
    item->findChannel({}, callId)->setStatus(ChannelStatus::Ringing);
    item->setDirection(softphoneOutgoingDirection);
    item->firstCallContact()->setNumber(number);
    item->firstCallContact()->setContact(m_context.contactByNumber(number));
    m_snapshot.addSoftphoneCall(item);
}

void callsSoftphone::callIncoming(int callId, int, const QString& guid, const QString& channelId,
                                  const QString& name, const QString& number, const QString& dialogCallId)
{
    // Only carries the channel and dialog ids into the search; it never becomes a leg of a call.
    auto probe = QSharedPointer<channel>::create();
    probe->setId(channelId);
    probe->setDialogCallId(dialogCallId);
    callPointer item = zuv::call::findInList(m_calls, guid, {}, probe, callId);
    if (item) {
        addIncomingLeg(item, callId, channelId, dialogCallId, name, number);
    } else {
        item = createCall(callId, channelId);
        const auto leg = item->findChannel(channelId, callId);
        leg->setStatus(ChannelStatus::Ring);
        leg->setId(channelId);
        leg->setDialogCallId(dialogCallId);
        item->setCallGuid(guid);
        item->setDirection(softphoneIncomingDirection);
        item->firstCallContact()->setNumber(number);
        item->firstCallContact()->setName(name);
        item->firstCallContact()->setContact(m_context.contactByNumber(number));
        m_snapshot.addSoftphoneCall(item);
        item->handleTones();
    }
    // Comes last on both paths, when the ringing leg is already part of the call.
    item->notifyIncoming();
}

// The platform listed the call first: it gets the softphone's leg, never a
// second row. A direct SIP call is listed with its Call-ID on the leg.
void callsSoftphone::addIncomingLeg(const callPointer& item, int callId, const QString& channelId,
                                    const QString& dialogCallId, const QString& name, const QString& number) const
{
    if (const auto leg = item->findChannel(channelId, callId, dialogCallId)) {
        leg->setSipCallId(callId);
        // An empty dialog id must not wipe the one the leg already has.
        if (!dialogCallId.isEmpty())
            leg->setDialogCallId(dialogCallId);
    } else {
        const auto added = createChannel(callId, channelId, ChannelStatus::Ring);
        added->setDialogCallId(dialogCallId);
        item->legs().append(added);
        // A party that is already there only gets the number; a new one is created with number and
        // name when the call has none.
        if (callContact* party = item->firstCallContact()) {
            party->setNumber(number);
        } else {
            auto fresh = QSharedPointer<callContact>::create(&m_context);
            fresh->setNumber(number);
            fresh->setName(name);
            item->parties().append(fresh);
            item->setFirstCallContact(fresh);
        }
    }
    item->refilterRingChannels();
    item->handleTones();
    item->softphoneLegBound(callId);
}

void callsSoftphone::callAnswered(int callId, bool)
{
    const callPointer item = zuv::call::findInList(m_calls, {}, {}, {}, callId);
    if (!item)
        return;
    const auto leg = item->findChannel({}, callId);
    if (!leg) {
        logger::instance()->warning(m_logModule, QStringLiteral("channel not found for answered sip call"),
                                    QString::number(callId));
        return;
    }
    leg->setStatus(ChannelStatus::Up);
    // The answered leg becomes the active one before the tones are worked out again, so they
    // follow the new state.
    item->setActiveChannel(leg);
    item->handleTones();
}

void callsSoftphone::callHangup(int callId, bool, bool)
{
    // An id that is no longer listed is ignored, for instance when a snapshot removed the call
    // before this queued signal arrived.
    if (const callPointer item = zuv::call::findInList(m_calls, {}, {}, {}, callId))
        m_snapshot.forgetSoftphoneCall(item);
}

} // namespace zuv
