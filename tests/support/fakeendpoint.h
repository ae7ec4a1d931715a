#pragma once

#include "sip/engine/endpoint.h"
#include "sip/engine/engineerror.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QThread>

#include <optional>

// The SIP engine of unit tests: no library and no network. It records every
// operation made on it, in order, and lets the test play the library's part
// by driving the callbacks: registration reports, incoming INVITEs with
// their headers, call and media states. Nothing changes state on its own:
// a hang-up is only recorded until the test reports the call disconnected.
//
//     fakeEndpoint engine;
//     worker.start(engine);
//     engine.regState(0, 200, 300);
//     const int slot = engine.incomingCall("Ann", "sip:200@host", {{"X-GUID", "g1"}});
//     QCOMPARE(engine.requests().last().operation, "answer");
class fakeEndpoint : public zuv::engine::endpoint
{
public:
    struct request
    {
        // libInit, setCodecPriority, libStart, transportCreate, handleIpChange,
        // hangupAllCalls, libDestroy, accountCreate, accountModify,
        // accountRemove, makeCall, answer, hangup, setHold, reinvite, xfer,
        // dialDtmf; audio: audDevRefresh, soundDeviceOpen, setSoundDevice,
        // txLevel, rxLevel, playerCreate, playerStart, playerStop,
        // playerRelease, portConnect, portRelease.
        QString operation;
        // The call's slot; -1 for the endpoint's and the account's operations.
        int slot = -1;
        // The destination, the digits, the codec or the transport's name;
        // for audio: "playback capture" of a device, a level, a file name
        // followed by " loop" or " once" (playerCreate), a file name and the
        // device (playerStart), a file name (playerStop, playerRelease), a
        // port's name and the device (portConnect).
        QString argument;
        zuv::engine::callOpParam param;
        // The thread it was made on.
        QThread* thread = QThread::currentThread();
    };

    fakeEndpoint();
    ~fakeEndpoint() override;

    void libInit(const zuv::engine::endpointConfig& config) override;
    void setCodecPriority(const QString& codecId, int priority) override;
    void libStart() override;
    int transportCreate(zuv::engine::transportType type, const zuv::engine::transportConfig& config) override;
    void handleIpChange() override;
    void hangupAllCalls() override;
    void libDestroy() override;
    void audDevRefresh() override;
    std::vector<zuv::engine::audioDevInfo> audDevEnum() const override;
    zuv::engine::audioDevInfo audDevGetInfo(int deviceId) const override;

    // What was asked of the engine, oldest first.
    const QList<request>& requests() const { return m_requests; }
    // The requests named operation, oldest first.
    QList<request> requests(const QString& operation) const;
    // "operation argument" of every request, oldest first.
    QStringList requestLines() const;
    void clearRequests() { m_requests.clear(); }
    const zuv::engine::endpointConfig& config() const { return m_config; }
    // Codec name to priority, as last set.
    const QMap<QString, int>& codecPriorities() const { return m_codecPriorities; }
    const QList<QPair<zuv::engine::transportType, zuv::engine::transportConfig>>& transports() const
    {
        return m_transports;
    }
    // The configuration of the last accountCreate or accountModify.
    const std::optional<zuv::engine::accountConfig>& accountConfig() const { return m_accountConfig; }

    // The next request of this operation throws the error instead of being recorded.
    void failNext(const QString& operation, const zuv::engine::error& error);

    // Reports to the (first created) account.
    void regStarted(bool renew);
    void regState(int status, int code, unsigned expiration, const QString& reason = QString());
    // A new INVITE with these From values and headers; returns its slot, or
    // -1 when every slot is taken (recorded as a refusal with 486).
    int incomingCall(const QString& fromName, const QString& fromUri,
                     const QHash<QByteArray, QString>& headers = {});
    // Moves a live call to a state with a status code and reports it;
    // disconnected ends it and frees its slot.
    void setCallState(int slot, zuv::engine::callState state, int statusCode = 0, qint64 connectDurationMs = 0);
    // Ends a live call as the library would, with why it ended, the final
    // status and that status's phrase.
    void endCall(int slot, zuv::SipCallEnd::Enum reason, int statusCode, const QString& phrase = QString(),
                 qint64 connectDurationMs = 0);
    void setMediaState(int slot, zuv::engine::mediaStatus media);
    QList<int> liveCalls() const { return liveSlots(); }

    // The system's devices, and the indexes of its default capture and
    // playback device in that list (-1: none). None at first.
    void setAudioDevices(const std::vector<zuv::engine::audioDevInfo>& devices, int defaultCapture,
                         int defaultPlayback);
    // The newest player of file still alive reports its end; false when there is none.
    bool playerEof(const QString& file);
    // Players alive now, by file, oldest first.
    QStringList livePlayers() const;
    // One captured frame for every connected port; the number of ports reached.
    int frame(const QList<qint16>& samples);

protected:
    int accountCreate(zuv::engine::account& acc, const zuv::engine::accountConfig& config) override;
    void accountModify(zuv::engine::account& acc, const zuv::engine::accountConfig& config) override;
    void accountRemove(zuv::engine::account& acc) override;
    void callMake(int slot, const QString& destination, const zuv::engine::callOpParam& param) override;
    void callAnswer(int slot, const zuv::engine::callOpParam& param) override;
    void callHangup(int slot, const zuv::engine::callOpParam& param) override;
    void callSetHold(int slot) override;
    void callReinvite(int slot, const zuv::engine::callOpParam& param) override;
    void callXfer(int slot, const QString& destination) override;
    void callDialDtmf(int slot, const QString& digits) override;
    zuv::engine::callInfo callGetInfo(int slot) const override;
    QString callRemoteHeader(int slot, const QByteArray& name) const override;
    void callSetSoundDevice(int slot, int playbackDevice, int captureDevice) override;
    void callAdjustTxLevel(int slot, float level) override;
    void callAdjustRxLevel(int slot, float level) override;
    void soundDeviceOpen(const zuv::engine::extraAudioDevice& device) override;
    void playerCreate(zuv::engine::audioMediaPlayer& player, const QString& file, bool loop) override;
    void playerStart(zuv::engine::audioMediaPlayer& player, const zuv::engine::extraAudioDevice& device) override;
    void playerStop(zuv::engine::audioMediaPlayer& player) override;
    void playerRelease(zuv::engine::audioMediaPlayer& player) noexcept override;
    void portConnect(zuv::engine::audioMediaPort& port, const zuv::engine::extraAudioDevice& device) override;
    void portRelease(zuv::engine::audioMediaPort& port) noexcept override;

private:
    struct fakeCall
    {
        zuv::engine::callInfo info;
        QHash<QByteArray, QString> headers;
    };

    // Records the request, or throws the error set for it.
    void record(const QString& operation, int slot = -1, const QString& argument = QString(),
                const zuv::engine::callOpParam& param = {});
    zuv::engine::account& firstAccount() const;
    // Throws unless the index is a default device or one of the list.
    void checkDevice(int index) const;
    QString fileOf(const zuv::engine::audioMediaPlayer& player) const;

    zuv::engine::endpointConfig m_config;
    QMap<QString, int> m_codecPriorities;
    QList<QPair<zuv::engine::transportType, zuv::engine::transportConfig>> m_transports;
    std::optional<zuv::engine::accountConfig> m_accountConfig;
    QList<request> m_requests;
    QHash<QString, zuv::engine::error> m_failures;
    QHash<int, fakeCall> m_calls;
    int m_nextAccountId = 0;
    std::vector<zuv::engine::audioDevInfo> m_devices;
    int m_defaultCapture = -1;
    int m_defaultPlayback = -1;
    // Alive players with their files, oldest first; connected ports.
    QList<QPair<zuv::engine::audioMediaPlayer*, QString>> m_players;
    QList<zuv::engine::audioMediaPort*> m_ports;
};
