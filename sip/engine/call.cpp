/*
 * Gives the program an object for one call while the endpoint keeps the call itself: operations
 * look up the slot number and pass it on through the account's endpoint. An outgoing object
 * reserves its slot on construction and marks it live only in makeCall, while an incoming one
 * adopts a slot that is live already. The endpoint clears m_attached when the call ends, and from
 * then on the operations throw before they reach the library.
 */
#include "sip/engine/call.h"

#include "sip/engine/account.h"
#include "sip/engine/endpoint.h"
#include "sip/engine/engineerror.h"
#include "sip/engine/extraaudiodevice.h"

namespace zuv::engine {

call::call(account& acc, int callId)
    : m_account(acc)
{
    endpoint& e = ep();
    // An incoming slot that is no longer live leaves m_id at -1, so the object stays detached and
    // its operations throw.
    if (callId < 0) {
        m_id = e.reserveSlot();
    } else if (e.isLive(callId)) {
        m_id = callId;
    }
    if (m_id >= 0) {
        e.bindCall(m_id, this);
        m_attached = true;
    }
}

call::~call()
{
    if (!m_attached)
        return;
    // The derived part is already destroyed here, so reports raised by the hang-up reach this
    // class's own empty callbacks.
    if (ep().isLive(m_id)) {
        try {
            ep().callHangup(m_id, callOpParam{});
        } catch (const error&) {
            // The call is ending anyway; nothing more to do here.
        }
    }
    // The hang-up may have reported the end already, which detaches.
    if (m_attached)
        ep().unbindCall(m_id, this);
}

endpoint& call::ep() const
{
    return m_account.ep();
}

bool call::isActive() const
{
    return m_attached && ep().isLive(m_id);
}

int call::liveSlot(const char* operation) const
{
    if (!isActive())
        throw error(0, QString::fromLatin1(operation), QStringLiteral("no such call"));
    return m_id;
}

callInfo call::getInfo() const
{
    return ep().callGetInfo(liveSlot("call info"));
}

void call::makeCall(const QString& destination, const callOpParam& param)
{
    if (m_id < 0)
        throw error(0, QStringLiteral("make call"), QStringLiteral("no free call slot"));
    if (!m_attached || ep().isLive(m_id))
        throw error(0, QStringLiteral("make call"), QStringLiteral("the call was placed already"));
    // Live before the library starts: it may report the first states at once.
    ep().setLive(m_id, true);
    try {
        ep().callMake(m_id, destination, param);
    } catch (const error&) {
        // A report during callMake may have ended the call and freed the slot, which could by now
        // belong to another call. Only a slot still held is reset, and makeCall can then be tried
        // again.
        if (m_attached)
            ep().setLive(m_id, false);
        throw;
    }
}

void call::answer(const callOpParam& param)
{
    ep().callAnswer(liveSlot("answer"), param);
}

void call::hangup(const callOpParam& param)
{
    ep().callHangup(liveSlot("hangup"), param);
}

void call::setHold(const callOpParam&)
{
    ep().callSetHold(liveSlot("hold"));
}

void call::reinvite(const callOpParam& param)
{
    ep().callReinvite(liveSlot("reinvite"), param);
}

void call::xfer(const QString& destination, const callOpParam&)
{
    ep().callXfer(liveSlot("transfer"), destination);
}

void call::dialDtmf(const QString& digits)
{
    ep().callDialDtmf(liveSlot("dtmf"), digits);
}

QString call::remoteHeader(const QByteArray& name) const
{
    return ep().callRemoteHeader(liveSlot("header"), name);
}

void call::setSoundDevice(const extraAudioDevice& device)
{
    const int slot = liveSlot("sound device");
    if (!device.isOpened())
        throw error(0, QStringLiteral("sound device"), QStringLiteral("the device is not open"));
    ep().callSetSoundDevice(slot, device.playbackDevice(), device.captureDevice());
}

void call::adjustTxLevel(float level)
{
    ep().callAdjustTxLevel(liveSlot("tx level"), level);
}

void call::adjustRxLevel(float level)
{
    ep().callAdjustRxLevel(liveSlot("rx level"), level);
}

void call::onCallState() {}
void call::onCallMediaState() {}

} // namespace zuv::engine
