#pragma once

#include "sip/engine/endpoint.h"
#include "sip/engine/sipreadscreen.h"

#include <memory>

namespace zuv {
class timeSource;
}

namespace zuv::engine {

// The endpoint on liblinphone. The core is driven on the thread that called
// libInit: fast while a call or a registration is under way, slowly when
// idle, and at once when one of its SIP sockets has data. The retries of a
// failed registration run on the time source. Every entry point but the
// reports of players and meters runs on that thread (asserted in debug
// builds); the accounts, the calls, the transports, the socket watch and
// the screen in the library's reads are classes of their own behind it. It
// does not start where that screen is not in force.
class linphoneEndpoint : public endpoint
{
public:
    // time: where the registration retries take their time from; the machine's when null.
    explicit linphoneEndpoint(timeSource* time = nullptr);
    ~linphoneEndpoint() override;

    void libInit(const endpointConfig& config) override;
    void setCodecPriority(const QString& codecId, int priority) override;
    void libStart() override;
    int transportCreate(transportType type, const transportConfig& config) override;
    void handleIpChange() override;
    void hangupAllCalls() override;
    void libDestroy() override;
    void audDevRefresh() override;
    std::vector<audioDevInfo> audDevEnum() const override;
    audioDevInfo audDevGetInfo(int deviceId) const override;

    // The codec names of the audio payloads in the order they are offered,
    // enabled ones only.
    QStringList audioCodecOrder() const;
    // The local port of a created transport; 0 when there is none.
    int transportPort(transportType type) const;
    // Stops the timer that drives the library, or starts it again: while it
    // is held, only data on its sockets does. For tests.
    void holdTick(bool held);
    // Ms between two iterations of the library now; 0 while none runs. For tests.
    int tickPeriod() const;
    // True once the core reached its running state.
    bool isRunning() const;
    // What the screen in the library's reads judged and let through. For tests.
    const sipReadScreen::tally& screenCounts() const;

protected:
    int accountCreate(account& acc, const accountConfig& config) override;
    void accountModify(account& acc, const accountConfig& config) override;
    void accountRemove(account& acc) override;
    void callMake(int slot, const QString& destination, const callOpParam& param) override;
    void callAnswer(int slot, const callOpParam& param) override;
    void callHangup(int slot, const callOpParam& param) override;
    void callSetHold(int slot) override;
    void callReinvite(int slot, const callOpParam& param) override;
    void callXfer(int slot, const QString& destination) override;
    void callDialDtmf(int slot, const QString& digits) override;
    callInfo callGetInfo(int slot) const override;
    QString callRemoteHeader(int slot, const QByteArray& name) const override;
    void callSetSoundDevice(int slot, int playbackDevice, int captureDevice) override;
    void callAdjustTxLevel(int slot, float level) override;
    void callAdjustRxLevel(int slot, float level) override;
    void soundDeviceOpen(const extraAudioDevice& device) override;
    void playerCreate(audioMediaPlayer& player, const QString& file, bool loop) override;
    void playerStart(audioMediaPlayer& player, const extraAudioDevice& device) override;
    void playerStop(audioMediaPlayer& player) override;
    void playerRelease(audioMediaPlayer& player) noexcept override;
    void portConnect(audioMediaPort& port, const extraAudioDevice& device) override;
    void portRelease(audioMediaPort& port) noexcept override;

private:
    struct state;
    std::unique_ptr<state> d;
};

} // namespace zuv::engine
