#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

// The demo company's web chats: one channel per queue with web chat (the
// omnichannel groups 61 and 62 with the channels 71 and 72), the live chats
// of website visitors with their form inputs and messages, and the ended
// chats of the last ten days with their events. Made from a fixed seed over
// the queues' agents, so every start serves the same chats; only the times
// follow the web chat clock, which starts at the stand-in's start. A plain
// value: the routes keep it and change it.
//
// Ids: sessions 5001.., messages 600001.., events 900001...
struct demoWebchats
{
    // What the visitor of a live chat will do (see webchatVisitor).
    struct visitorPlan
    {
        int patience = -1;   // seconds without an agent until the visitor leaves; -1: never
        int leaveAfter = -1; // seconds after the start until the visitor leaves; -1: never
        bool replies = false; // answers the agent's messages
        int repliesLeft = 3;  // answers before saying good-bye
    };

    // A visitor action due at a second of the clock.
    struct action
    {
        qint64 at = 0;      // seconds since the clock's start
        QString kind;       // "typing", "idle", "message", "delivered", "leave"
        QString text;       // message text; message id for "delivered"
    };

    struct session
    {
        // session_id, omnigroup_id, channel_id, language, created_utc,
        // terminated_utc (null while live), last_activity_utc, pbx_user_id
        // ("0": no agent), input, cause_text (ended)
        QJsonObject info;
        // message_id, session_id, msg_seqno, delivered, created_utc,
        // msg_state, pbx_user_id, text_msg, event_type, meta; oldest first
        QList<QJsonObject> messages;
        // The chat's events, oldest first: "start", "join", "text" (its
        // "message_id"; text and state read from the message), "leave", "end".
        QList<QJsonObject> events;
        visitorPlan plan;
        QList<action> actions;
        qint64 startedAt = 0; // seconds of the clock
        bool visitorTyping = false;

        int id() const { return info["session_id"].toInt(); }
        bool ended() const { return !info["terminated_utc"].isNull(); }
        QString agent() const { return info["pbx_user_id"].toString(); }
        bool reserved() const { return agent() != "0" && !agent().isEmpty(); }
        QString channelId() const { return info["channel_id"].toString(); }
        // The session object of the channel load and the events: the info
        // with the unread count (visitor messages not yet delivered).
        QJsonObject object() const;
        // The object of the history lists: "input" named "session_input".
        QJsonObject historyRow() const;
        qsizetype messageRow(int messageId) const;
    };

    struct channel
    {
        QString id;          // "71"
        QString omnigroupId; // "61"
        QString name;
        QString queueId;     // "801"
    };

    // queueAgents: the user ids of each web chat queue's agents, by queue id
    // ("801", "802"), the demo user first where it is one; start is the
    // clock's start.
    static demoWebchats generate(const QMap<QString, QStringList>& queueAgents, const QString& demoUserId,
                                 const QDateTime& start);

    QList<channel> channels;
    QMap<int, session> sessions;
    // message id -> session id
    QMap<int, int> messageSessions;
    QDateTime start;
    qint64 clock = 0; // seconds since start
    int nextSessionId = 5001;
    int nextMessageId = 600001;
    int nextEventId = 900001;

    QDateTime now() const { return start.addSecs(clock); }
    QString nowText() const { return timeText(now()); }
    const channel* findChannel(const QString& channelId) const;
    const channel* channelOfOmnigroup(const QString& omnigroupId) const;
    session* find(int sessionId);
    // The session holding the message; null when none.
    session* sessionOfMessage(int messageId);

    // A new live chat at the channel, created now; its id. inputs are the
    // visitor's form inputs {"session_state", "input_key", "input_value", "input_type"}.
    int open(const channel& at, const QJsonArray& inputs, const QString& language, const visitorPlan& plan);
    // A message of the author ("0": the visitor), now; its record.
    QJsonObject addMessage(session& target, const QString& author, const QString& text);
    // Appends an event of that type now ("join", "leave", "start", "end").
    void addEvent(session& target, const QString& type, const QString& userId);
    // The chat ends now (cause "USER" or "AGENT").
    void end(session& target, const QString& cause);
    // The events of the chat as the history serves them (text events carry
    // the message's present text and state), oldest first.
    QJsonArray eventList(const session& target) const;

    static QString timeText(const QDateTime& time) { return time.toUTC().toString(Qt::ISODate); }
    static QJsonObject input(const QString& key, const QString& value, const QString& state = "start");
};
