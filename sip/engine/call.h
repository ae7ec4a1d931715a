#pragma once

#include "sip/engine/callinfo.h"

#include <QByteArray>
#include <QString>

namespace zuv::engine {

class account;
class endpoint;
class extraAudioDevice;

// One SIP call of an account. Derive from it and override the callbacks;
// they run on the SIP thread. Failing operations throw engine::error.
//
// Made with callId -1 for an outgoing call, it takes the next free slot at
// once (getId() is -1 when all are taken), so the id is known before the
// INVITE is sent. Made with the slot of onIncomingCall, it takes over that
// incoming call. Destroying the object of a live call hangs the call up.
class call
{
public:
    explicit call(account& acc, int callId = -1);
    virtual ~call();
    call(const call&) = delete;
    call& operator=(const call&) = delete;

    // The slot, 0 to maxCalls - 1; -1 when none was free. It stays after
    // the call ended, although the slot may then serve another call.
    int getId() const { return m_id; }
    // True while the call exists in the library (dialled or received, not ended).
    bool isActive() const;
    callInfo getInfo() const;

    // destination: a SIP URI; param.headers go into the INVITE.
    void makeCall(const QString& destination, const callOpParam& param);
    // param.statusCode: 180 rings (a received INVITE rings already), 2xx
    // accepts, 3xx-6xx refuses.
    void answer(const callOpParam& param);
    // Cancels, refuses or ends the call, as its state asks.
    void hangup(const callOpParam& param = {});
    void setHold(const callOpParam& param = {});
    // param.unhold resumes a held call with a new offer. Without it the
    // call's media is reported again (onCallMediaState) and no offer goes
    // out: a new sound device renegotiates by itself when it changes what
    // the call's streams run on.
    void reinvite(const callOpParam& param = {});
    // Blind transfer (REFER) to destination: a SIP URI or a number of the account's domain.
    void xfer(const QString& destination, const callOpParam& param = {});
    // RFC 2833 telephone events.
    void dialDtmf(const QString& digits);
    // A header of the received INVITE; empty when absent.
    QString remoteHeader(const QByteArray& name) const;

    // The call's audio, while getInfo().media is active: it plays on the
    // playback side of an open device and is taken from its capture side.
    void setSoundDevice(const extraAudioDevice& device);
    // Gain of what is sent (tx) and heard (rx); 1.0 unchanged, 0 silent.
    void adjustTxLevel(float level);
    void adjustRxLevel(float level);

    account& acc() const { return m_account; }

    virtual void onCallState();
    virtual void onCallMediaState();

private:
    friend class endpoint;

    endpoint& ep() const;
    // The slot as the library side needs it; throws when the call is gone.
    int liveSlot(const char* operation) const;
    account& m_account;
    int m_id = -1;
    // Holds its slot: from the start until the call ended.
    bool m_attached = false;
};

} // namespace zuv::engine
