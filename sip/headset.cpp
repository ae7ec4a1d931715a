/*
 * Sits between the program and one sdk supervisor per headset family. Going out, a call command
 * passes one filter that picks the supervisors that are enabled and have a headset attached.
 * Coming in, a bridge's JSON message is sorted by its "type" and raised as a signal. Connect and
 * remove messages also set the attached flag which that filter reads, so a family gets call
 * commands only after its headset was reported. Being disabled stops commands and call events,
 * while dial requests, logs and headset reports still pass.
 */
#include "sip/headset.h"

#include "base/logger.h"
#include "sip/sdk.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

#include <unistd.h>

namespace zuv {

namespace {

// On a folder the execute right is the right to enter it: without it even the owner could not
// reach the sockets inside.
constexpr QFile::Permissions userOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

using callSignal = void (headset::*)(int);
using headsetSignal = void (headset::*)(HeadsetType::Enum, const QString&);

// Message types that carry only a call id, each with the signal it raises. Looking up a type that
// is not listed gives a null member pointer, which handleCallEvent relies on.
const QHash<QString, callSignal>& callEvents()
{
    static const QHash<QString, callSignal> events = {
        {QStringLiteral("callDisconnected"), &headset::callDisconnected},
        {QStringLiteral("callAccepted"), &headset::callAccepted},
        {QStringLiteral("callRejected"), &headset::callRejected},
        {QStringLiteral("callHold"), &headset::callHold},
        {QStringLiteral("callUnhold"), &headset::callUnhold},
        {QStringLiteral("callMuted"), &headset::callMuted},
        {QStringLiteral("callUnmuted"), &headset::callUnmuted},
    };
    return events;
}

// The keys also steer sdkMessageReceived: a type listed here goes to handleHeadsetEvent and no
// longer reaches handleCallEvent.
const QHash<QString, headsetSignal>& headsetEvents()
{
    static const QHash<QString, headsetSignal> events = {
        {QStringLiteral("headsetConnected"), &headset::headsetConnected},
        {QStringLiteral("headsetRemoved"), &headset::headsetRemoved},
        {QStringLiteral("headsetAvailable"), &headset::headsetAvailable},
    };
    return events;
}

} // namespace

headset::headset(const QString& directory, timeSource* time, QObject* parent)
    : QObject(parent)
{
    const QString sockets = socketFolder();
    // Automatic and None are choices, not families, so they get no supervisor. Each supervisor is
    // a child of this object and is deleted with it.
    for (const HeadsetType::Enum type : {HeadsetType::Epos, HeadsetType::Jabra, HeadsetType::Yealink, HeadsetType::Poly}) {
        auto* supervisor = new sdk(type, directory, sockets, time, this);
        // The message does not say which family sent it, so the lambda passes its supervisor
        // along.
        connect(supervisor, &sdk::messageReceived, this,
                [this, supervisor](const QJsonObject& message) { sdkMessageReceived(supervisor, message); });
        connect(supervisor, &sdk::log, this, &headset::log);
        connect(supervisor, &sdk::error, this, &headset::error);
        m_sdks.append(supervisor);
    }
}

QString headset::socketFolder()
{
    // mkdir returns false when the folder exists. It is then accepted only if it is a directory,
    // belongs to this user and takes the owner-only rights again; the checks run in that order and
    // stop at the first that fails.
    const QDir runtime(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation));
    const QString name = QStringLiteral("zuv-headset");
    const QString path = runtime.filePath(name);
    // A folder left by an earlier run keeps its place but not its rights.
    const bool ready = runtime.mkdir(name, userOnly)
        || (QFileInfo(path).isDir() && QFileInfo(path).ownerId() == ::getuid() && QFile::setPermissions(path, userOnly));
    if (!ready)
        logger::instance()->warning(QStringLiteral("class zuv::headset"), QStringLiteral("bridge socket folder unusable"),
                                    path);
    return path;
}

void headset::startBridges()
{
    for (sdk* supervisor : std::as_const(m_sdks))
        supervisor->start();
}

void headset::enableHeadset(HeadsetType::Enum type)
{
    // Each supervisor is set on every call, so the earlier choice needs no clearing: Jabra enables
    // one and disables the other three. None equals no supervisor's type and disables them all.
    for (sdk* supervisor : std::as_const(m_sdks))
        supervisor->setEnabled(type == HeadsetType::Automatic || type == supervisor->type());
}

void headset::setCallActivate(int callId)
{
    sendToAttached(QStringLiteral("callActivate"), callId);
}

void headset::setCallHold(int callId)
{
    sendToAttached(QStringLiteral("callHold"), callId);
}

void headset::setCallUnhold(int callId)
{
    sendToAttached(QStringLiteral("callUnhold"), callId);
}

void headset::setCallIncoming(int callId)
{
    sendToAttached(QStringLiteral("callIncoming"), callId);
}

void headset::setCallIncomingSilent(int callId)
{
    sendToAttached(QStringLiteral("callIncomingSilent"), callId);
}

void headset::setCallOutgoing(int callId)
{
    sendToAttached(QStringLiteral("callOutgoing"), callId);
}

void headset::setCallMicrophoneMute(int callId)
{
    sendToAttached(QStringLiteral("callMicrophoneMute"), callId);
}

void headset::setCallMicrophoneUnmute(int callId)
{
    sendToAttached(QStringLiteral("callMicrophoneUnmute"), callId);
}

void headset::setCallLocalAnswer(int callId)
{
    sendToAttached(QStringLiteral("callLocalAnswer"), callId);
}

void headset::setCallLocalHangup(int callId)
{
    sendToAttached(QStringLiteral("callLocalHangup"), callId);
}

void headset::setCallLocalReject(int callId)
{
    sendToAttached(QStringLiteral("callLocalReject"), callId);
}

void headset::setCallRemoteAnswer(int callId)
{
    sendToAttached(QStringLiteral("callRemoteAnswer"), callId);
}

void headset::setCallRemoteHangup(int callId)
{
    sendToAttached(QStringLiteral("callRemoteHangup"), callId);
}

void headset::setCallRemoteReject(int callId)
{
    sendToAttached(QStringLiteral("callRemoteReject"), callId);
}

void headset::setTest(int number)
{
    for (sdk* supervisor : std::as_const(m_sdks)) {
        if (supervisor->type() == HeadsetType::Poly)
            supervisor->sendTest(number);
    }
}

void headset::sendToAttached(const QString& command, int callId)
{
    for (sdk* supervisor : std::as_const(m_sdks)) {
        // Under the automatic choice all four are enabled, and the attached flag narrows the
        // command to the families in use. If none qualifies, the command is dropped, not kept for
        // a headset attached later.
        if (supervisor->enabled() && supervisor->headsetAttached())
            supervisor->sendCommand(command, callId);
    }
}

void headset::sdkMessageReceived(sdk* from, const QJsonObject& message)
{
    if (!message.contains(QStringLiteral("type")))
        return;
    // A "type" that is not a string becomes an empty one, matches no branch and ends in
    // handleCallEvent, which finds no signal for it.
    const QString type = message.value(QStringLiteral("type")).toString();
    const QString label = headsetDisplayName(from->type()) + QStringLiteral(": ");
    if (type == QLatin1String("callOriginated"))
        Q_EMIT callOriginated(from->type(), message.value(QStringLiteral("number")).toString());
    else if (type == QLatin1String("log"))
        Q_EMIT log(label + message.value(QStringLiteral("text")).toString());
    else if (type == QLatin1String("error"))
        Q_EMIT error(label + message.value(QStringLiteral("text")).toString());
    else if (headsetEvents().contains(type))
        handleHeadsetEvent(from, type, message.value(QStringLiteral("name")).toString());
    else
        handleCallEvent(from, type, message.value(QStringLiteral("callId")).toInt(-1));
}

// A message without a whole number as its callId arrives here with -1 and is raised with that
// value.
void headset::handleCallEvent(const sdk* from, const QString& type, int callId)
{
    const callSignal raise = callEvents().value(type);
    // Other types ("pong" among them) carry nothing for the program.
    if (raise && from->enabled())
        Q_EMIT(this->*raise)(callId);
}

void headset::handleHeadsetEvent(sdk* from, const QString& type, const QString& name)
{
    // The flag changes before the signal goes out, so a receiver that sends a command at once
    // already meets the new state. "headsetAvailable" leaves the flag alone.
    if (type == QLatin1String("headsetConnected"))
        from->setHeadsetAttached(true);
    else if (type == QLatin1String("headsetRemoved"))
        from->setHeadsetAttached(false);
    // The lookup cannot give null here: the caller has checked that the table contains the type.
    Q_EMIT(this->*headsetEvents().value(type))(from->type(), name);
}

} // namespace zuv
