#pragma once

#include "sip/engine/callinfo.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>

#include <linphone++/call.hh>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace linphone {
class AudioDevice;
class Core;
class ErrorInfo;
} // namespace linphone

namespace zuv::engine {

class linphoneDevices;

// The calls of a liblinphone core by the engine's call slots: the call
// operations of the endpoint, and the library's reports of its calls turned
// into the endpoint's. Lives on the SIP thread; operations on a slot without
// a call throw engine::error.
class linphoneCalls
{
public:
    // What the calls tell the endpoint.
    class reports
    {
    public:
        virtual ~reports() = default;
        // A slot for a new incoming call: -1 when none is free or no account listens.
        virtual int takeIncomingSlot() = 0;
        virtual void reportIncomingCall(int slot, const QString& fromName, const QString& fromUri) = 0;
        virtual void reportCallState(int slot) = 0;
        virtual void reportCallMediaState(int slot) = 0;
        // The library was asked for something it answers within a few turns.
        virtual void noteActivity() = 0;
    };

    linphoneCalls(reports& owner, const linphoneDevices& devices);
    ~linphoneCalls();
    linphoneCalls(const linphoneCalls&) = delete;
    linphoneCalls& operator=(const linphoneCalls&) = delete;

    // The core the calls run on, and an object of the SIP thread where work
    // that must wait for the thread's next turn runs; every call is
    // forgotten. detach() forgets the core and the calls.
    void attach(std::shared_ptr<linphone::Core> core, QObject* context);
    void detach();

    // The library's report that a call changed its state.
    void stateChanged(const std::shared_ptr<linphone::Call>& library, linphone::Call::State now);
    // Whether a call is on its way to a steady state or has keys to send.
    bool busy() const;
    // Hands the waiting keys of every call to the library; once per turn.
    void sendPendingDtmf();
    // Ends every call, as asked by the program.
    void hangupAll();

    void make(int slot, const QString& destination, const callOpParam& param);
    void answer(int slot, const callOpParam& param);
    void hangup(int slot, const callOpParam& param);
    void setHold(int slot);
    void reinvite(int slot, const callOpParam& param);
    void transfer(int slot, const QString& destination);
    void dialDtmf(int slot, const QString& digits);
    callInfo info(int slot) const;
    QString remoteHeader(int slot, const QByteArray& name) const;
    void setSoundDevice(int slot, int playbackDevice, int captureDevice);
    void adjustTxLevel(int slot, float level);
    void adjustRxLevel(int slot, float level);

private:
    struct slotCall
    {
        std::shared_ptr<linphone::Call> library;
        callInfo info;
        QElapsedTimer connected;
        // The call's devices (library ids; empty until its streams first
        // ran) and the gains of what is sent and heard.
        std::string inputDevice;
        std::string outputDevice;
        // Whether the program ever moved the call off the library's default.
        bool inputChosen = false;
        bool outputChosen = false;
        float txLevel = 1.0f;
        float rxLevel = 1.0f;
        // Keys not sent yet: the library takes no new keys while it is
        // still sending earlier ones.
        std::string pendingDtmf;
        // The program asked for the end (hang-up, refusal, shutdown).
        bool endedHere = false;
        // An offer of ours (hold, resume, new streams) waits for its answer.
        bool offering = false;
        // The far end lost the dialog (RFC 3261 12.2.1.2): the status, and
        // its phrase, that ended it; 0 while it stands.
        int lostCode = 0;
        QString lostPhrase;
    };

    // The slot of a library call; -1 when it has none.
    int slotOf(const std::shared_ptr<linphone::Call>& library) const;
    slotCall& entry(int slot, const char* operation);
    const slotCall& entry(int slot, const char* operation) const;
    void incoming(const std::shared_ptr<linphone::Call>& library);
    void report(int slot, callState newState, int code);
    void reportMedia(int slot, mediaStatus media);
    void ended(int slot);
    bool offerLostDialog(slotCall& call, linphone::Call::State now);
    void onNextTurn(std::function<void()> work);
    void refuse(slotCall& call, int code);
    static SipCallEnd::Enum endReasonOf(const slotCall& call, const std::shared_ptr<const linphone::ErrorInfo>& info);
    static void applyLevels(slotCall& call);
    static void noteDevices(slotCall& call);
    std::shared_ptr<linphone::AudioDevice> wantedDevice(const slotCall& call, int deviceId, bool forCapture) const;
    static bool useDevice(slotCall& call, const std::shared_ptr<linphone::AudioDevice>& device, int deviceId,
                          bool forCapture);
    static bool isDefaultDevice(int deviceId);
    static void sendPendingDtmf(slotCall& call);
    void restartStreams(const std::shared_ptr<linphone::Call>& library);
    void reportMediaAgain(const std::shared_ptr<linphone::Call>& library);

    reports& m_owner;
    const linphoneDevices& m_devices;
    std::shared_ptr<linphone::Core> m_core;
    // Goes before the calls when the library stops.
    QPointer<QObject> m_context;
    std::map<int, slotCall> m_calls;
    // The slot of the call being invited, which the library reports before
    // the invitation returns it.
    int m_pendingSlot = -1;
};

} // namespace zuv::engine
