#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

namespace zuv {

class call;
class callsContext;
class channel;
class sip;

// The call control of one call: what the user asks of the call goes to the
// platform over REST, or to the softphone for the call's own legs. The call
// shows a change once the platform accepted it; a refused request leaves
// the call as it was and is reported through the call's controlFailed.
// Owned by the call it controls.
class callControl
{
public:
    callControl(zuv::call& owner, const zuv::callsContext& context);

    bool holdBlocked() const { return m_holdBlocked; }
    // A snapshot tells the truth: replies of earlier hold requests are moot.
    void snapshotMerged();
    // The adopted call follows the mutes the softphone reports of its leg.
    void followSoftphone();

    // A leg ringing on this program's softphone before its INVITE arrived
    // is answered once it does (softphoneLegBound).
    void answer(const QString& channelId);
    // The INVITE of the call's softphone leg arrived: a waiting answer goes to it.
    void softphoneLegBound(int sipCallId);
    void hangup(const QString& channelId);
    void setHold(bool value);
    void toggleHold();
    void startBlindTransfer(const QString& number);
    void startAttendantTransfer(const QString& number);
    void acceptTransfer();
    void cancelTransfer();
    void waitOnUser(const QString& userId);
    void startRecording();
    void stopRecording();
    void playDtmf(const QString& key);
    void joinWithSelectedCall();
    void mergeWithSelectedCall();
    void moveToDevice(const QString& deviceId);
    void setMicrophone(const QString& deviceId);
    void setSpeakers(const QString& deviceId);
    void setMicrophoneMuted(bool muted);
    void setSpeakersMuted(bool muted);

private:
    // Sends one request of an operation; onAccepted runs when the platform
    // accepted it, a failure is reported through controlFailed. False when
    // nothing could be sent (no REST layer, an empty id).
    bool sendOperation(const QString& operation, QNetworkAccessManager::Operation verb, const QStringList& segments,
                       const QByteArray& body = QByteArray(), std::function<void()> onAccepted = {},
                       std::function<void()> onFailed = {});
    // POST "channel", id, the rest of the path.
    bool postOnChannel(const QString& operation, const QString& channelId, const QStringList& rest,
                       const QByteArray& body = QByteArray());
    void reportFailure(const QString& operation, int httpStatus);
    // The active channel's id for a transfer; empty (with a warning) when
    // the call is not in a state to transfer number.
    QString transferChannelId(const QString& number) const;
    // This call's and the selected call's legs in conversation, when both
    // exist and differ.
    std::optional<std::pair<QString, QString>> ownAndSelectedChannelIds() const;
    // The engine of this call's softphone leg; null without one.
    zuv::sip* softphone() const;
    // The leg is on this program's softphone, whose engine alone can pick it up.
    bool ringsOnOwnSoftphone(const zuv::channel& leg) const;
    void applyMute(bool& state, bool muted, void (zuv::sip::*mute)(int), void (zuv::sip::*unmute)(int));
    void takeReportedMute(int callId, bool& state, bool muted);
    // A hold request no longer waits for the platform.
    void releaseHoldBlock();

    zuv::call& m_call;
    const zuv::callsContext& m_context;
    // A hold request waits for the next snapshot.
    bool m_holdBlocked = false;
    // Counts hold requests and snapshots: a hold reply counts only while no
    // later request or snapshot came.
    int m_holdGeneration = 0;
    bool m_holdInFlight = false;
    // The user answered before the softphone leg's INVITE arrived.
    bool m_answerWhenBound = false;
};

} // namespace zuv
