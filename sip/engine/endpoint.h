#pragma once

#include "sip/engine/accountconfig.h"
#include "sip/engine/audiodevinfo.h"
#include "sip/engine/callinfo.h"
#include "sip/engine/callslots.h"
#include "sip/engine/endpointconfig.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <vector>

namespace zuv::engine {

class account;
class audioMediaPlayer;
class audioMediaPort;
class call;
class extraAudioDevice;

// The SIP library of one process. Everything runs on the thread that called
// libInit (the SIP thread): the operations and every callback of the
// accounts and calls. Failing operations throw engine::error.
//
// The endpoint owns the call slot table: a call's id is its slot (0 to
// maxCalls - 1), known before its INVITE leaves. Accounts and calls are
// destroyed before their endpoint. The library side (the real
// library or the fake of the tests) implements the protected operations and
// reports through the protected report functions, which deliver the
// callbacks.
class endpoint
{
public:
    endpoint();
    virtual ~endpoint();
    endpoint(const endpoint&) = delete;
    endpoint& operator=(const endpoint&) = delete;

    // Creates the library with this configuration; from then on it runs on
    // the calling thread.
    virtual void libInit(const endpointConfig& config) = 0;
    // Codecs by their name ("G722", "opus", "PCMA/8000", "PCMU/8000"):
    // higher priorities are offered first, 0 switches a codec off.
    virtual void setCodecPriority(const QString& codecId, int priority) = 0;
    virtual void libStart() = 0;
    // Adds a transport; several may exist at once. Returns its id.
    virtual int transportCreate(transportType type, const transportConfig& config) = 0;
    // The network changed: registrations and connections are renewed.
    virtual void handleIpChange() = 0;
    virtual void hangupAllCalls() = 0;
    // Ends every call and account and stops the library; the endpoint can
    // be initialised again afterwards.
    virtual void libDestroy() = 0;

    int maxCalls() const { return m_slots.count(); }

    // Audio devices. audDevRefresh scans the system's devices again; the
    // indexes of audDevEnum stay valid until the next scan.
    virtual void audDevRefresh() = 0;
    virtual std::vector<audioDevInfo> audDevEnum() const = 0;
    // Also for defaultCaptureDevice and defaultPlaybackDevice: the device
    // the system uses, with its index in the list (id -1 when there is none).
    virtual audioDevInfo audDevGetInfo(int deviceId) const = 0;

    // The endpoint of the process, the one created last; null when none
    // exists. The media classes, which are made without one, use it.
    static endpoint* instance();
    // The same, for an operation that needs one: throws when none exists.
    static endpoint& running(const char* operation);

protected:
    friend class account;
    friend class audioMediaPlayer;
    friend class audioMediaPort;
    friend class call;
    friend class extraAudioDevice;

    // Account side. accountCreate returns the account's id.
    virtual int accountCreate(account& acc, const accountConfig& config) = 0;
    virtual void accountModify(account& acc, const accountConfig& config) = 0;
    // The account object goes; must not throw.
    virtual void accountRemove(account& acc) = 0;

    // Call side, by slot.
    virtual void callMake(int slot, const QString& destination, const callOpParam& param) = 0;
    virtual void callAnswer(int slot, const callOpParam& param) = 0;
    virtual void callHangup(int slot, const callOpParam& param) = 0;
    virtual void callSetHold(int slot) = 0;
    virtual void callReinvite(int slot, const callOpParam& param) = 0;
    virtual void callXfer(int slot, const QString& destination) = 0;
    virtual void callDialDtmf(int slot, const QString& digits) = 0;
    virtual callInfo callGetInfo(int slot) const = 0;
    virtual QString callRemoteHeader(int slot, const QByteArray& name) const = 0;
    // The call's audio plays on playbackDevice and is taken from captureDevice.
    virtual void callSetSoundDevice(int slot, int playbackDevice, int captureDevice) = 0;
    // Gain of the audio sent (tx) or heard (rx); 1.0 unchanged, 0 silent.
    virtual void callAdjustTxLevel(int slot, float level) = 0;
    virtual void callAdjustRxLevel(int slot, float level) = 0;

    // Media side. Objects the implementation does not know (made for an
    // earlier endpoint, or already released) are ignored by the release
    // operations, which must not throw.
    // Throws when either index names no device.
    virtual void soundDeviceOpen(const extraAudioDevice& device) = 0;
    // Throws when the file cannot be played.
    virtual void playerCreate(audioMediaPlayer& player, const QString& file, bool loop) = 0;
    virtual void playerStart(audioMediaPlayer& player, const extraAudioDevice& device) = 0;
    virtual void playerStop(audioMediaPlayer& player) = 0;
    virtual void playerRelease(audioMediaPlayer& player) noexcept = 0;
    // The capture side of device feeds port in port.format(), until portRelease.
    virtual void portConnect(audioMediaPort& port, const extraAudioDevice& device) = 0;
    virtual void portRelease(audioMediaPort& port) noexcept = 0;

    // The table has room for count calls; empties the table, and the objects
    // of the calls in it no longer stand for any call.
    void setMaxCalls(int count);

    // Reports of the library side.
    void reportRegStarted(account& acc, bool renew);
    void reportRegState(account& acc, const regStateInfo& info);
    // A new INVITE takes a slot: -1 when every slot is taken (the library
    // side then refuses it). Once the library side knows the call by that
    // slot, it tells the account.
    int takeIncomingSlot();
    // Whether a new call would find a free slot.
    bool hasFreeSlot() const;
    void reportIncomingCall(account& acc, int slot, const QString& fromName, const QString& fromUri);
    // The call's state changed. A disconnected call gives its slot back
    // after its object heard of it.
    void reportCallState(int slot);
    void reportCallMediaState(int slot);
    // A file played once ended; any thread.
    static void reportPlayerEof(audioMediaPlayer& player);
    // One frame for a connected port; on the media thread that captured it.
    static void reportFrame(audioMediaPort& port, const qint16* samples, int count);
    // Slots of calls that exist in the library.
    QList<int> liveSlots() const;
    const std::vector<account*>& accounts() const { return m_accounts; }

private:
    struct slotEntry
    {
        call* object = nullptr;
        bool live = false;
    };

    // Used by the account and call classes.
    void addAccount(account* acc);
    void removeAccount(account* acc);
    int reserveSlot();
    void bindCall(int slot, call* object);
    void unbindCall(int slot, call* object);
    void setLive(int slot, bool live);
    bool isLive(int slot) const;
    void freeSlot(int slot);

    callSlots m_slots;
    std::vector<slotEntry> m_entries;
    std::vector<account*> m_accounts;
};

} // namespace zuv::engine
