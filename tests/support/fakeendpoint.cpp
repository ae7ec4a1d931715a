/*
 * Plays a SIP engine in memory. Most operations pass through record, which logs them or throws an
 * error armed with failNext; the test then drives the other direction with methods that update the
 * stored state and report through the base class. Calls enter m_calls by callMake or incomingCall
 * and leave it when they are reported disconnected or at the next libInit. Registration reports
 * and incoming calls need an account created first. Players and ports are held as raw pointers
 * until their release.
 */
#include "tests/support/fakeendpoint.h"

#include "sip/engine/account.h"
#include "sip/engine/audiomediaplayer.h"
#include "sip/engine/audiomediaport.h"
#include "sip/engine/extraaudiodevice.h"

#include <cstddef>

using namespace zuv::engine;

namespace {

QString transportName(transportType type)
{
    switch (type) {
    case transportType::udp:
        return QStringLiteral("udp");
    case transportType::tcp:
        return QStringLiteral("tcp");
    case transportType::tls:
        return QStringLiteral("tls");
    }
    return QString();
}

} // namespace

fakeEndpoint::fakeEndpoint() = default;
fakeEndpoint::~fakeEndpoint() = default;

// An armed error is copied and erased before it is thrown, so it strikes once and the next request
// of that name is logged again. Callers that change state call this first: a transportCreate that
// fails adds no transport, and a callMake that fails leaves no call behind.
void fakeEndpoint::record(const QString& operation, int slot, const QString& argument, const callOpParam& param)
{
    const auto failure = m_failures.find(operation);
    if (failure != m_failures.end()) {
        const error e = failure.value();
        m_failures.erase(failure);
        throw e;
    }
    m_requests.append(request{operation, slot, argument, param});
}

QList<fakeEndpoint::request> fakeEndpoint::requests(const QString& operation) const
{
    QList<request> found;
    for (const request& r : m_requests) {
        if (r.operation == operation)
            found.append(r);
    }
    return found;
}

QStringList fakeEndpoint::requestLines() const
{
    QStringList lines;
    for (const request& r : m_requests)
        lines.append(QStringLiteral("%1 %2").arg(r.operation, r.argument));
    return lines;
}

// Holds one error for each operation name, so arming a name twice before it is used keeps the
// later error.
void fakeEndpoint::failNext(const QString& operation, const error& e)
{
    m_failures.insert(operation, e);
}

void fakeEndpoint::libInit(const endpointConfig& config)
{
    record(QStringLiteral("libInit"), -1, config.userAgent);
    m_config = config;
    // The base class gets the limit on calls here. Calls left from an earlier run are dropped
    // below, while recorded requests, transports and codec priorities stay.
    setMaxCalls(config.maxCalls);
    m_calls.clear();
}

void fakeEndpoint::setCodecPriority(const QString& codecId, int priority)
{
    record(QStringLiteral("setCodecPriority"), -1, codecId);
    m_codecPriorities.insert(codecId, priority);
}

void fakeEndpoint::libStart()
{
    record(QStringLiteral("libStart"));
}

int fakeEndpoint::transportCreate(transportType type, const transportConfig& config)
{
    record(QStringLiteral("transportCreate"), -1, transportName(type));
    m_transports.append({type, config});
    // The id is the position in m_transports: 0 for the first transport, 1 for the second.
    return static_cast<int>(m_transports.size()) - 1;
}

void fakeEndpoint::handleIpChange()
{
    record(QStringLiteral("handleIpChange"));
}

void fakeEndpoint::hangupAllCalls()
{
    record(QStringLiteral("hangupAllCalls"));
}

void fakeEndpoint::libDestroy()
{
    record(QStringLiteral("libDestroy"));
}

int fakeEndpoint::accountCreate(account&, const zuv::engine::accountConfig& config)
{
    record(QStringLiteral("accountCreate"), -1, config.registrarUri);
    m_accountConfig = config;
    // Ids count up from 0 and are not reused, even after accountRemove.
    return m_nextAccountId++;
}

void fakeEndpoint::accountModify(account&, const zuv::engine::accountConfig& config)
{
    record(QStringLiteral("accountModify"), -1, config.registrarUri);
    m_accountConfig = config;
}

void fakeEndpoint::accountRemove(account&)
{
    // Appended directly instead of through record, so an armed error cannot make a removal throw.
    m_requests.append(request{QStringLiteral("accountRemove"), -1, QString(), {}});
}

void fakeEndpoint::callMake(int slot, const QString& destination, const callOpParam& param)
{
    record(QStringLiteral("makeCall"), slot, destination, param);
    // The call starts without headers, as those come with an incoming INVITE. Nothing is reported
    // here; the test moves the call on with setCallState.
    callInfo info;
    info.id = slot;
    info.state = callState::calling;
    info.role = callRole::caller;
    info.remoteUri = destination;
    m_calls.insert(slot, fakeCall{info, {}});
}

void fakeEndpoint::callAnswer(int slot, const callOpParam& param)
{
    record(QStringLiteral("answer"), slot, QString(), param);
}

void fakeEndpoint::callHangup(int slot, const callOpParam& param)
{
    record(QStringLiteral("hangup"), slot, QString(), param);
}

void fakeEndpoint::callSetHold(int slot)
{
    record(QStringLiteral("setHold"), slot);
}

void fakeEndpoint::callReinvite(int slot, const callOpParam& param)
{
    record(QStringLiteral("reinvite"), slot, QString(), param);
}

void fakeEndpoint::callXfer(int slot, const QString& destination)
{
    record(QStringLiteral("xfer"), slot, destination);
}

void fakeEndpoint::callDialDtmf(int slot, const QString& digits)
{
    record(QStringLiteral("dialDtmf"), slot, digits);
}

callInfo fakeEndpoint::callGetInfo(int slot) const
{
    const auto found = m_calls.constFind(slot);
    // Also the result for a call that has ended, since setCallState removes it after its last
    // report.
    if (found == m_calls.constEnd())
        throw error(0, QStringLiteral("call info"), QStringLiteral("no such call"));
    return found->info;
}

QString fakeEndpoint::callRemoteHeader(int slot, const QByteArray& name) const
{
    const auto found = m_calls.constFind(slot);
    if (found == m_calls.constEnd())
        return QString();
    // SIP header names ignore case but the hash keeps the test's spelling, so the entries are
    // compared one by one: asking for "x-guid" finds "X-GUID".
    for (auto h = found->headers.constBegin(); h != found->headers.constEnd(); ++h) {
        if (h.key().compare(name, Qt::CaseInsensitive) == 0)
            return h.value();
    }
    return QString();
}

account& fakeEndpoint::firstAccount() const
{
    // Checked because front() on an empty container is undefined; the test gets an engine error
    // instead.
    if (accounts().empty())
        throw error(0, QStringLiteral("fake engine"), QStringLiteral("no account was created"));
    return *accounts().front();
}

void fakeEndpoint::regStarted(bool renew)
{
    reportRegStarted(firstAccount(), renew);
}

void fakeEndpoint::regState(int status, int code, unsigned expiration, const QString& reason)
{
    reportRegState(firstAccount(), regStateInfo{status, code, expiration, reason});
}

int fakeEndpoint::incomingCall(const QString& fromName, const QString& fromUri,
                               const QHash<QByteArray, QString>& headers)
{
    // A negative slot means that none is free. The INVITE is then logged as a refusal and the
    // account hears nothing of it.
    const int slot = takeIncomingSlot();
    if (slot < 0) {
        m_requests.append(request{QStringLiteral("refuse"), -1, fromUri, callOpParam{486, {}, false}});
        return -1;
    }
    callInfo info;
    info.id = slot;
    info.state = callState::incoming;
    info.role = callRole::callee;
    info.remoteUri = fromUri;
    // Stored before the report, so that a handler can already read the call's info and headers.
    m_calls.insert(slot, fakeCall{info, headers});
    reportIncomingCall(firstAccount(), slot, fromName, fromUri);
    return slot;
}

// Ignores a slot without a live call. The new values are written before the report, and a
// disconnected call is removed after it, so callGetInfo still answers while the end is being
// handled. The removal goes by slot, because a handler may have changed m_calls and made the
// iterator invalid.
void fakeEndpoint::setCallState(int slot, callState state, int statusCode, qint64 connectDurationMs)
{
    auto found = m_calls.find(slot);
    if (found == m_calls.end())
        return;
    found->info.state = state;
    found->info.lastStatusCode = statusCode;
    found->info.connectDurationMs = connectDurationMs;
    reportCallState(slot);
    if (state == callState::disconnected)
        m_calls.remove(slot);
}

void fakeEndpoint::endCall(int slot, zuv::SipCallEnd::Enum reason, int statusCode, const QString& phrase,
                           qint64 connectDurationMs)
{
    auto found = m_calls.find(slot);
    if (found == m_calls.end())
        return;
    // Set before setCallState, so that the single report it makes already carries the reason and
    // the phrase.
    found->info.endReason = reason;
    found->info.lastReason = phrase;
    setCallState(slot, callState::disconnected, statusCode, connectDurationMs);
}

void fakeEndpoint::setMediaState(int slot, mediaStatus media)
{
    auto found = m_calls.find(slot);
    if (found == m_calls.end())
        return;
    found->info.media = media;
    reportCallMediaState(slot);
}

void fakeEndpoint::setAudioDevices(const std::vector<audioDevInfo>& devices, int defaultCapture,
                                   int defaultPlayback)
{
    // The ids in the given list are overwritten with the positions, which lets audDevGetInfo and
    // checkDevice use an id as an index. A test refers to its third device as 2, whatever id it
    // filled in.
    m_devices = devices;
    for (std::size_t i = 0; i < m_devices.size(); ++i)
        m_devices[i].id = static_cast<int>(i);
    m_defaultCapture = defaultCapture;
    m_defaultPlayback = defaultPlayback;
}

void fakeEndpoint::audDevRefresh()
{
    record(QStringLiteral("audDevRefresh"));
}

std::vector<audioDevInfo> fakeEndpoint::audDevEnum() const
{
    return m_devices;
}

audioDevInfo fakeEndpoint::audDevGetInfo(int deviceId) const
{
    // The two default ids stand for whichever device the test named as default. With a default
    // capture index of 2, defaultCaptureDevice yields the third device; with -1 it yields an empty
    // audioDevInfo, not an error.
    if (deviceId == defaultCaptureDevice || deviceId == defaultPlaybackDevice) {
        const int index = deviceId == defaultCaptureDevice ? m_defaultCapture : m_defaultPlayback;
        return index >= 0 ? m_devices.at(static_cast<std::size_t>(index)) : audioDevInfo{};
    }
    checkDevice(deviceId);
    return m_devices.at(static_cast<std::size_t>(deviceId));
}

// With three devices, 0 to 2 pass and 3 throws. The default ids pass even when no default device
// is set.
void fakeEndpoint::checkDevice(int index) const
{
    const bool isDefault = index == defaultCaptureDevice || index == defaultPlaybackDevice;
    if (!isDefault && (index < 0 || index >= static_cast<int>(m_devices.size())))
        throw error(420006, QStringLiteral("audio device"), QStringLiteral("no device %1").arg(index));
}

namespace {

QString devicesOf(int playback, int capture)
{
    return QStringLiteral("%1 %2").arg(playback).arg(capture);
}

QString devicesOf(const extraAudioDevice& device)
{
    return devicesOf(device.playbackDevice(), device.captureDevice());
}

} // namespace

void fakeEndpoint::callSetSoundDevice(int slot, int playbackDevice, int captureDevice)
{
    record(QStringLiteral("setSoundDevice"), slot, devicesOf(playbackDevice, captureDevice));
}

void fakeEndpoint::callAdjustTxLevel(int slot, float level)
{
    record(QStringLiteral("txLevel"), slot, QString::number(level));
}

void fakeEndpoint::callAdjustRxLevel(int slot, float level)
{
    record(QStringLiteral("rxLevel"), slot, QString::number(level));
}

void fakeEndpoint::soundDeviceOpen(const extraAudioDevice& device)
{
    // Recorded before the devices are checked, so an attempt on a missing device shows in the
    // requests although it throws.
    record(QStringLiteral("soundDeviceOpen"), -1, devicesOf(device));
    checkDevice(device.playbackDevice());
    checkDevice(device.captureDevice());
}

// Finds a player by its address; one that is not registered gives an empty name.
QString fakeEndpoint::fileOf(const audioMediaPlayer& player) const
{
    for (const auto& [object, file] : m_players) {
        if (object == &player)
            return file;
    }
    return QString();
}

void fakeEndpoint::playerCreate(audioMediaPlayer& player, const QString& file, bool loop)
{
    record(QStringLiteral("playerCreate"), -1, file + (loop ? QStringLiteral(" loop") : QStringLiteral(" once")));
    // Keeps the address without owning the player, so playerRelease has to come before the player
    // is destroyed.
    m_players.append({&player, file});
}

void fakeEndpoint::playerStart(audioMediaPlayer& player, const extraAudioDevice& device)
{
    record(QStringLiteral("playerStart"), -1, fileOf(player) + QLatin1Char(' ') + devicesOf(device));
}

void fakeEndpoint::playerStop(audioMediaPlayer& player)
{
    record(QStringLiteral("playerStop"), -1, fileOf(player));
}

void fakeEndpoint::playerRelease(audioMediaPlayer& player) noexcept
{
    // Read before the removal, after which fileOf would no longer find the player. A release is
    // logged just for a registered player, so a second one leaves no trace. It bypasses record
    // because a throw from a noexcept function would end the program.
    const QString file = fileOf(player);
    if (m_players.removeIf([&player](const auto& entry) { return entry.first == &player; }) > 0)
        m_requests.append(request{QStringLiteral("playerRelease"), -1, file, {}});
}

void fakeEndpoint::portConnect(audioMediaPort& port, const extraAudioDevice& device)
{
    record(QStringLiteral("portConnect"), -1, port.name() + QLatin1Char(' ') + devicesOf(device));
    // Connecting a port again, perhaps to another device, is logged each time but keeps one entry,
    // so a frame reaches the port once.
    if (!m_ports.contains(&port))
        m_ports.append(&port);
}

void fakeEndpoint::portRelease(audioMediaPort& port) noexcept
{
    if (m_ports.removeAll(&port) > 0)
        m_requests.append(request{QStringLiteral("portRelease"), -1, port.name(), {}});
}

bool fakeEndpoint::playerEof(const QString& file)
{
    // Searched from the back, so of two players of the same file the later one reports. The return
    // follows the report at once, as a handler may release the player and invalidate the iterator.
    for (auto entry = m_players.crbegin(); entry != m_players.crend(); ++entry) {
        if (entry->second == file) {
            reportPlayerEof(*entry->first);
            return true;
        }
    }
    return false;
}

QStringList fakeEndpoint::livePlayers() const
{
    QStringList files;
    for (const auto& entry : m_players)
        files.append(entry.second);
    return files;
}

int fakeEndpoint::frame(const QList<qint16>& samples)
{
    // Iterates over a copy, because a handler may connect or release ports during the report. The
    // result counts the ports in that copy, 0 when none is connected.
    const QList<audioMediaPort*> ports = m_ports;
    for (audioMediaPort* port : ports)
        reportFrame(*port, samples.constData(), static_cast<int>(samples.size()));
    return static_cast<int>(ports.size());
}
