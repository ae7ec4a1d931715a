#pragma once

#include "tests/fakeplatform/demotranscripts.h"
#include "tests/fakeplatform/fakeplatform.h"

#include <QHash>
#include <QJsonArray>
#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// The calls of each user as the platform keeps them: the call list, the
// channel operations on the user's own channels, dialling from a phone device
// and transcripts with their summaries. Every operation that succeeds pushes the user's whole
// "UserCalls" snapshot to that user's event connections; a refused one
// changes nothing and pushes nothing. Tests and the demo create, replace and
// end calls and drive transcripts through the admin interface.
class callRoutes : public QObject
{
    Q_OBJECT

public:
    using handlerTable = QHash<QString, std::function<fakePlatform::answer(const fakeRequest&)>>;
    // Sends events to the event connections of one user (empty: every
    // connection); the connections reached.
    using pushFunction = std::function<int(const QString& user, const QJsonArray& events)>;
    // The answer of a fixture file (below the fixtures folder).
    using fixtureFunction = std::function<fakePlatform::answer(const QString& file)>;

    // userOf names the user a bearer token belongs to.
    callRoutes(std::function<QString(const QString&)> userOf, fixtureFunction fixture, QObject* parent = nullptr);

    void setPush(pushFunction push) { m_push = std::move(push); }
    // The queue whose call a transcript is of (empty: none), which the
    // transcript then names as the platform does.
    void setQueueOfTranscript(std::function<QString(const QString&)> queueOf) { m_queueOf = std::move(queueOf); }
    // Adds the handlers of the call routes (see the README's "Calls").
    void addHandlers(handlerTable& handlers);
    // Forgets every call and transcript.
    void reset();

    // Admin. Each returns the connections its pushes reached, or nothing
    // with an error text. {"user", "guid" (optional), "call": <record>}: adds
    // or replaces a call, filling what the record leaves out; *guid gets its key.
    std::optional<int> putCall(const QJsonObject& request, QString* guid, QString* error);
    // {"user", "guid"}: the call ends as when the remote party hangs up.
    std::optional<int> endCall(const QJsonObject& request, QString* error);
    // {"user", "guid", "event": "started" | "segment" | "stopped", "transcriptId"
    // (started; default made here), "text" and "speakerId" (segment)}.
    std::optional<int> transcription(const QJsonObject& request, QString* error);
    // A summary of a transcript is ready: keeps it and pushes
    // "TranscriptionSummary" with payload (absent times filled) to every connection.
    std::optional<int> summaryReady(const QJsonObject& payload, QString* error);
    // The channel is answered (its call talks on it alone), as when the far
    // end of a softphone call picks up or the softphone answers.
    std::optional<int> connectChannel(const QString& user, const QString& channelId, QString* error);
    // The user's call with that key; empty when there is none.
    QJsonObject callOf(const QString& user, const QString& guid) const;
    // Every user's calls: {user: {guid: record}}.
    QJsonObject state() const;

Q_SIGNALS:
    // A call left the user's list, however it ended: its last record, and
    // when a channel of it first went Up (invalid when nobody ever talked).
    void callEnded(const QString& user, const QString& guid, const QJsonObject& call, const QDateTime& answeredAt);

private:
    // One of a user's channels: the key of its call and its index in "local".
    struct channelRef
    {
        QString guid;
        qsizetype index = -1;
    };
    // A change to one call at one of its channels; an error answer refuses it.
    using channelChange =
        std::function<std::optional<fakePlatform::answer>(QJsonObject& call, qsizetype channel, const fakeRequest&)>;

    // Finds the channel named by the path segment, applies the change and
    // pushes the snapshot; 404 for a channel the user does not have.
    fakePlatform::answer onChannel(const fakeRequest& request, const channelChange& change);
    // The channel changes that make new ids.
    std::optional<fakePlatform::answer> startAttendedTransfer(QJsonObject& call, qsizetype channel,
                                                              const fakeRequest& request);
    std::optional<fakePlatform::answer> startRecording(QJsonObject& call, qsizetype channel, const fakeRequest&);
    std::optional<fakePlatform::answer> moveToDevice(QJsonObject& call, qsizetype channel, const fakeRequest& request);
    fakePlatform::answer userCalls(const fakeRequest& request);
    fakePlatform::answer twoCalls(const fakeRequest& request, bool merge);
    fakePlatform::answer stopRecording(const fakeRequest& request);
    fakePlatform::answer dial(const fakeRequest& request);
    fakePlatform::answer transcript(const fakeRequest& request);
    fakePlatform::answer removeTranscript(const fakeRequest& request);

    std::optional<channelRef> findChannel(const QString& user, const QString& channelId) const;
    // Stores the call, or drops it when it has no channel of the user left.
    // Notes when it is first answered; reports its end.
    void store(const QString& user, const QString& guid, const QJsonObject& call);
    // Fills what a record leaves out: ids, the time it was added, channel states.
    QJsonObject completed(const QJsonObject& call);
    // The user's calls as the platform lists them, talk time included.
    QJsonObject listing(const QString& user) const;
    // Pushes the user's "UserCalls" snapshot, then reports the calls that
    // ended since the last one (every change that drops a call pushes one).
    int pushSnapshot(const QString& user);
    // Drops a listed call; its end is reported after the next snapshot.
    void drop(const QString& user, const QString& guid);
    int push(const QString& user, const QJsonArray& events);
    QString nextId(const char* prefix);

    std::function<QString(const QString&)> m_userOf;
    fixtureFunction m_fixture;
    pushFunction m_push;
    std::function<QString(const QString&)> m_queueOf;
    // User -> {guid: call record}.
    QHash<QString, QJsonObject> m_calls;
    demoTranscripts m_transcripts;
    // "<user>\n<guid>" -> when the call was first answered.
    QHash<QString, QDateTime> m_answered;
    // Ended calls not yet reported: user, guid, last record, when answered.
    struct endedCall
    {
        QString user;
        QString guid;
        QJsonObject call;
        QDateTime answeredAt;
    };
    QList<endedCall> m_ended;
    int m_serial = 0;
};
