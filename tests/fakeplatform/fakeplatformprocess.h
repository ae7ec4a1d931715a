#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QUrl>

#include <optional>

// Runs the local platform stand-in for a test: starts the program on free
// loopback ports, waits for its ready line, scripts it through its admin
// interface and stops it (also when the test's object goes away).
//
//     fakePlatformProcess platform;
//     QVERIFY2(platform.start(), qPrintable(platform.errorString()));
//     qputenv("ZUV_API_URL", platform.apiUrl().toUtf8());
//     qputenv("ZUV_EVENTS_URL", platform.eventsUrl().toUtf8());
//     platform.setReply("GET", "/user/{id}/acl/permission", QJsonObject{{"json", ...}});
//     ... const QJsonArray seen = platform.requests();
//
// The admin calls wait for their answer in a local event loop (at most
// adminTimeoutMs of a quiet machine, scaled for this one), so queued signals
// of the test's own objects may run meanwhile.
class fakePlatformProcess : public QObject
{
    Q_OBJECT

public:
    // The bearer token the stand-in accepts unless a test sets others.
    static constexpr auto defaultToken = "test-token";
    static constexpr int adminTimeoutMs = 5000;

    explicit fakePlatformProcess(QObject* parent = nullptr);
    ~fakePlatformProcess() override;

    // Starts the stand-in with the default fixtures and token, plus the given
    // arguments; false (see errorString) when it did not report ready in time.
    bool start(const QStringList& extraArguments = {}, int timeoutMs = 10000);
    void stop();
    bool isRunning() const;
    QString errorString() const { return m_error; }

    quint16 apiPort() const { return m_apiPort; }
    quint16 adminPort() const { return m_adminPort; }
    // The API base URL, "http://127.0.0.1:<port>/v1"; what ZUV_API_URL takes.
    QString apiUrl() const;
    // The API base URL followed by path ("/user/1/acl/permission").
    QUrl url(const QString& path) const;
    quint16 eventsPort() const { return m_eventsPort; }
    // The event channel's base URL, "ws://127.0.0.1:<port>" (plus --events-path;
    // wss with --events-cert); what ZUV_EVENTS_URL takes.
    QString eventsUrl() const { return m_eventsUrl; }
    // The fixtures folder the stand-in serves.
    static QString fixturesDir();

    // Adds or replaces a route: {"method", "path", "auth", "handler" | "reply"}.
    bool setRoute(const QJsonObject& route);
    // Shorthand for a route answered with a reply object {"status", "json" | "file" | "body", ...}.
    bool setReply(const QString& method, const QString& path, const QJsonObject& reply, bool auth = true);
    // Makes requests matching method ("*": any) and path fail with status
    // (0: answer normally), after delayMs, for the next times requests (0: until cleared).
    bool setFailure(const QString& method, const QString& path, int status, int delayMs = 0, int times = 0);
    bool clearFailures();
    // The requests received so far, in order; see requestsTo for one path.
    QJsonArray requests();
    // The requests with that method and full path (base path included).
    QJsonArray requestsTo(const QString& method, const QString& path);
    bool clearRequests();
    bool setTokens(const QStringList& tokens);
    // Routes, accounts and tokens back to the fixtures; failures and log cleared.
    bool reset();
    // Sign-in options, each optional: {"expiresIn" (seconds; 0: the account's),
    // "samlPendingPolls" (polls answered "not yet"), "samlUrl"}; reset() restores them.
    bool configureSignIn(const QJsonObject& options);

    // The event channel. Each call that sends returns the number of
    // connections it reached (authenticated ones, for events and frames), -1
    // when the admin call failed.
    // One "a" frame with one event; payload may be any JSON value.
    int pushEvent(const QString& name, const QJsonValue& payload = QJsonObject());
    // One "a" frame per {"name", "payload"}, in order, in one admin call.
    int pushEvents(const QJsonArray& events);
    // A frame as it stands.
    int pushFrame(const QString& text);
    // One message of exactly bytes bytes, made by the stand-in, in frames of
    // at most frameBytes (0: one frame). Text is an "a" frame with one "Cdr"
    // event {"bytes": <bytes>, "fill": "..."}; binary is bytes of 'b'.
    int pushMessageOfSize(qint64 bytes, bool binary, qint64 frameBytes = 0);
    // A "c" frame; closing is left to the client.
    int closeEventChannel(int code, const QString& reason);
    // Aborts the open connections (no closing handshake).
    int dropEventConnections();
    // The open connections get nothing more, heartbeats included; new ones are served.
    int silenceEventChannel();
    // "h" every intervalMs (0: none).
    bool setHeartbeatInterval(int intervalMs);
    // {"heartbeatMs", "connections", "authenticated", "open", "clients": [...]};
    // see tests/fakeplatform/README.md.
    QJsonObject eventChannelState();

    // The calls each user has on the platform (see tests/fakeplatform/README.md,
    // "Calls"). A user is the login of a signed-in account, or a bare token.
    // Adds or replaces a call record (missing parts filled in) and pushes the
    // user's "UserCalls"; the call's GUID, empty when the admin call failed.
    QString putCall(const QJsonObject& record, const QString& guid = {}, const QString& user = defaultToken);
    // The call ends as when the remote party hangs up; "UserCalls" is pushed.
    int endCall(const QString& guid, const QString& user = defaultToken);
    // A transcription event of a call: {"event": "started" | "segment" |
    // "stopped", "transcriptId" (started), "text" and "speakerId" (segment)}.
    int pushTranscription(const QString& guid, const QJsonObject& event, const QString& user = defaultToken);
    // Every user's calls: {user: {guid: record}}.
    QJsonObject calls();

    // The demo queues (see tests/fakeplatform/README.md, "Queues"). A caller
    // arrives at the end of the queue and "Queue" is pushed; patience:
    // seconds until it hangs up, answerAfter: seconds until a colleague
    // answers (-1: never). The caller's id, empty when the admin call failed.
    QString addQueueCaller(const QString& queueId, const QString& number, int patience = -1, int answerAfter = -1);
    // The queue clock moves on by seconds (callers age, hang up or are
    // answered; with generate, or while the generator is on, new ones
    // arrive): {"arrived", "left"}, empty when the admin call failed.
    QJsonObject advanceQueues(int seconds, bool generate = false);
    // New callers as the wall clock runs (off unless --queue-generator).
    bool setQueueGenerator(bool on);
    // {"now", "generator", "queues": [<queue with "members" and "callers">]}.
    QJsonObject queuesState();

    // The demo web chats (see tests/fakeplatform/README.md, "Web chats"). A
    // visitor opens a chat at the channel ("71" Sales, "72" Help chat) now
    // and "WebChatSessionNew" is pushed; visitor: {"name", "email",
    // "callbacknumber", "customerid", "topic", "language", "text" (a first
    // message), "patience", "leaveAfter" (seconds; -1, the default: never),
    // "replies" (answers the agent's messages)}. The chat's id, 0 when the
    // admin call failed.
    int openWebchat(const QString& channelId, const QJsonObject& visitor = {});
    // The visitor writes now ("WebChatReceiveMessage"); the message's id, 0 on failure.
    int sendVisitorMessage(int sessionId, const QString& text);
    // The visitor types or stops ("WebChatPartStatus" 5 or 4).
    bool setVisitorTyping(int sessionId, bool typing);
    // The visitor leaves ("WebChatSessionTerminate", cause "USER", and "WebChatChannel").
    bool endWebchat(int sessionId);
    // The visitor's browser shows the agent's message ("WebChatMessageDelivered").
    bool confirmWebchatMessage(int messageId);
    // A colleague (a user id of an agent of the chat's queue) takes the chat.
    bool colleagueReservesWebchat(int sessionId, const QString& userId);
    // The web chat clock moves on by seconds (visitors confirm, type, answer,
    // leave; with generate, or while the player is on, new ones come):
    // {"opened", "ended"}, empty when the admin call failed.
    QJsonObject advanceWebchats(int seconds, bool generate = false);
    // Visitors come and write as the wall clock runs (off unless --webchat-visitor).
    bool setWebchatVisitor(bool on);
    // {"now", "visitor", "sessions": [<live chat with "messages">], "ended"}.
    QJsonObject webchatsState();

    // The demo chat rooms (see tests/fakeplatform/README.md, "Chats"). Each
    // action pushes its events to the connections of the room's members and
    // answers how many the main event reached (-1 when the admin call failed).
    // A member writes now ("ChatMessageCreate", "UnreadCount" to the others):
    // the message, empty when the admin call failed.
    QJsonObject writeChatMessage(const QString& roomId, const QString& userId, const QString& text);
    // The author edits ("ChatMessageUpdate") or removes ("ChatMessageDelete") a message.
    int editChatMessage(const QString& messageId, const QString& text);
    int deleteChatMessage(const QString& messageId);
    // "ChatRoomUserCreate", "ChatRoomUserDelete", "ChatRoomUpdate".
    int addChatMember(const QString& roomId, const QString& userId);
    int removeChatMember(const QString& roomId, const QString& userId);
    int renameChat(const QString& roomId, const QString& name);
    // "ChatRoomWriteStatus" to the other members.
    int setChatTyping(const QString& roomId, const QString& userId, bool typing);
    // count messages of the room's members in turn, 30 s apart up to now,
    // nothing pushed and nothing unread (for benchmarks): the room's message
    // count, -1 on failure.
    int addChatHistory(const QString& roomId, int count);
    // The first user makes a room with the others (nothing pushed): its id, empty on failure.
    QString createChatRoom(const QStringList& userIds, const QString& name = {});
    // One event with any payload, unchecked, to every connection; or with
    // the payload's JSON text put into the frame as it stands.
    int pushChatEvent(const QString& event, const QJsonValue& payload);
    int pushChatEventText(const QString& event, const QString& payloadText);
    // {"rooms": [{"id", "created", "name", "owner", "users", "unread", "writeStatus", "messages"}]}.
    QJsonObject chatsState();

    // The demo voicemail, tickets, recordings and transcripts (see
    // tests/fakeplatform/README.md, "Voicemail and recordings"). Each adds a
    // row and pushes its event; fields override the drawn keys. The row, empty
    // when the admin call failed.
    // A caller leaves a message now ("VoicemailWaiting").
    QJsonObject leaveVoicemail(const QJsonObject& fields = {});
    // A new shared voicemail ticket ("ticket.added"); fields may add "withoutVoicemail".
    QJsonObject addTicket(const QJsonObject& fields = {});
    // A colleague changes a ticket ("ticket.updated"): {"id", "cms_ticket_state",
    // "owner_user_id", "note": {"pbx_user_id", "text"}}.
    QJsonObject changeTicket(const QJsonObject& change);
    // A call was recorded now ("Recording"; one more unread recording).
    QJsonObject addRecording(const QJsonObject& fields = {});
    // "UnreadCount" with counters, or with the live voicemail and recording
    // counters when empty; the connections reached, -1 on failure.
    int pushUnreadCounts(const QJsonObject& counters = {});
    // A "TranscriptionSummary" payload, kept for "/transcript/<id>" and pushed.
    int pushTranscriptionSummary(const QJsonObject& payload);
    // The next times audio downloads send half the file under the whole
    // file's Content-Length and close the connection.
    bool cutNextDownloads(int times = 1);
    // {"mailbox", "voicemails", "tickets", "recordings", "unread"}.
    QJsonObject voicemailState();

    // The demo SMS, message templates and own call history (see
    // tests/fakeplatform/README.md, "SMS and message templates" and "Call history").
    // How sent SMS are confirmed: mode "timer" (each destination delayMs after
    // the one before), "beforeReply" (all pushed before the send is answered)
    // or "manual" (only confirmSms); order "forward" or "reverse".
    bool setSmsConfirmations(const QString& mode, const QString& order = "forward", int delayMs = 300);
    // Confirms destination (empty: the next in order) of a sent SMS
    // ("SmsConfirmation"); the message, empty when the admin call failed.
    QJsonObject confirmSms(const QString& id, const QString& destination = {});
    // {"sms", "pending": {id: [destinations]}, "confirmations", "templates"}.
    QJsonObject smsState();
    // A call record pushed as "Cdr" to user's connections (empty: every
    // connection): new, or replacing the record with the same "id". The
    // record, empty when the admin call failed.
    QJsonObject pushCdr(const QJsonObject& fields, const QString& user = {});
    // {"unread", "calls"}.
    QJsonObject historyState();

    // The demo call routing (see tests/fakeplatform/README.md, "Company call
    // routing"). A colleague changes a switch: event "create" (fields; a new
    // id unless given), "update" (the fields given change switch "id") or
    // "delete" ("id"); pushes "CallFlowControlCreate", "...Update" or
    // "...Delete". The switch, empty when the admin call failed.
    QJsonObject changeCfc(const QString& event, const QJsonObject& fields);
    // A routing's opening state changes ({"id", "name", "pbx_color_hex",
    // "open_until", "next_open", "active_schedule", "next_schedule"}, all but
    // "id" optional); pushes "TbrScheduledQueue" (with a linked queue) or
    // "TbrScheduled". The payload pushed, empty when the admin call failed.
    QJsonObject changeOpening(const QJsonObject& change);
    // The uploads received, oldest first: [{"path", "id", "contentType",
    // "boundary", "parts": [{"headers": [[name, value]], "body" (base64), "size"}]}].
    QJsonArray routingUploads();
    // {"switches", "switchSounds", "soundFiles", "voices", "routings", "exceptions", "allowed", "speech"}.
    QJsonObject routingState();

    // The CRM records the platform keeps and the callers they know (see
    // tests/fakeplatform/README.md, "CRM records"). Replaces user's records
    // (elements as GET "/user/crm" answers them; "id" optional).
    bool setCrmRecords(const QString& user, const QJsonArray& records);
    bool clearCrmRecords();
    // Replaces the callers of the kinds named: {"lime_crm" | "dynamics_365":
    // [{"number" (as the client sends it), "name", "url"}]}.
    bool setCrmCallers(const QJsonObject& table);
    bool clearCrmCallers();
    // {"records": {user: [...]}, "callers", "lookups": [{"user", "record",
    // "number" (decoded as received)}], "relays": [{"target", "query", "status", "location"}]}.
    QJsonObject crmState();

    // A DSN of the crash-report service whose envelopes the stand-in takes
    // (what ZUV_CRASH_DSN takes), with the key crashKey.
    QString crashDsn() const;
    static constexpr auto crashKey = "0123456789abcdef0123456789abcdef";
    // The envelopes received: [{"project", "key", "header", "items":
    // [{"header", "payload"}], "error" (empty when accepted)}].
    QJsonArray ingested();

    // A header of a recorded request (case-insensitive); null when absent.
    static QString header(const QJsonObject& request, const QString& name);

private:
    // Sends one admin request and waits for its answer; the body on 2xx.
    std::optional<QByteArray> admin(const QByteArray& verb, const QString& path, const QByteArray& body = {});
    bool readReadyLine();
    // An admin call that answers a row under key; empty on failure.
    QJsonObject rowAction(const QString& path, const QJsonObject& body, const QString& key);
    // An event-channel admin call; the "reached" of its answer, -1 on failure.
    int eventCall(const QString& path, const QJsonDocument& body);

    QProcess m_process;
    QNetworkAccessManager m_network;
    QByteArray m_stdout;
    QString m_error;
    QString m_basePath;
    quint16 m_apiPort = 0;
    quint16 m_adminPort = 0;
    quint16 m_eventsPort = 0;
    QString m_eventsUrl;
};
