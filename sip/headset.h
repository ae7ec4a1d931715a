#pragma once

#include "base/timesource.h"
#include "sip/headsettype.h"

#include <QJsonObject>
#include <QList>
#include <QObject>

namespace zuv {

class sdk;

// The client of the headset bridges: one supervisor per family (EPOS,
// Jabra, Yealink, Poly), commands to the families that are enabled and
// have a headset attached, and the bridges' messages as signals.
class headset : public QObject
{
    Q_OBJECT

public:
    // The bridge programs are looked for in directory; their sockets live
    // in a folder of this user's own under the runtime folder.
    explicit headset(const QString& directory, timeSource* time = timeSource::system(), QObject* parent = nullptr);

    // The folder that holds the bridges' sockets, created user-only (0700).
    static QString socketFolder();

    // Starts every family's bridge, whatever the user chose: enabled gates
    // only the traffic. On the GUI thread.
    void startBridges();

Q_SIGNALS:
    void callHold(int callId);
    void callUnhold(int callId);
    void callDisconnected(int callId);
    void callAccepted(int callId);
    void callRejected(int callId);
    void callMuted(int callId);
    void callUnmuted(int callId);
    // The number as the bridge of that family sent it, whether or not the
    // family is enabled; whether it may be dialled is the receiver's decision.
    void callOriginated(zuv::HeadsetType::Enum headsetType, const QString& number);
    void log(const QString& text);
    void error(const QString& text);
    void headsetConnected(zuv::HeadsetType::Enum headsetType, const QString& name);
    void headsetRemoved(zuv::HeadsetType::Enum headsetType, const QString& name);
    void headsetAvailable(zuv::HeadsetType::Enum headsetType, const QString& name);

public Q_SLOTS:
    // 0 disables every family, 1 enables all, 2 to 5 exactly that one.
    void enableHeadset(zuv::HeadsetType::Enum type);
    void setCallActivate(int callId);
    void setCallHold(int callId);
    void setCallUnhold(int callId);
    void setCallIncoming(int callId);
    void setCallIncomingSilent(int callId);
    void setCallOutgoing(int callId);
    void setCallMicrophoneMute(int callId);
    void setCallMicrophoneUnmute(int callId);
    void setCallLocalAnswer(int callId);
    void setCallLocalHangup(int callId);
    void setCallLocalReject(int callId);
    void setCallRemoteAnswer(int callId);
    void setCallRemoteHangup(int callId);
    void setCallRemoteReject(int callId);
    // Goes to the Poly bridge whatever its flags are.
    void setTest(int number);

private:
    // A message of the bridge that from supervises.
    void sdkMessageReceived(sdk* from, const QJsonObject& message);
    // Writes the command to every family that is enabled and has a headset.
    void sendToAttached(const QString& command, int callId);
    void handleCallEvent(const sdk* from, const QString& type, int callId);
    void handleHeadsetEvent(sdk* from, const QString& type, const QString& name);

    QList<sdk*> m_sdks;
};

} // namespace zuv
