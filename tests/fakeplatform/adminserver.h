#pragma once

#include <QHttpServer>
#include <QObject>

class eventChannel;
class fakePlatform;

// The stand-in's own control interface, on a separate loopback port, that
// tests use to script it. JSON in, JSON out:
//   GET /requests            the request log (array, arrival order)
//   DELETE /requests         clears the log
//   POST /routes             a route object or an array of them (see routeTable)
//   POST /failures           a failure rule (see fakePlatform::addFailure)
//   DELETE /failures         clears every failure rule
//   PUT /tokens              {"tokens": [...]}: the valid bearer tokens
//   POST /reset              back to the fixtures on disk; the event channel reset
//   POST /signin             sign-in options (see signinRoutes::configure)
//   GET /ingest              the crash-report envelopes received (see ingestEndpoint)
//   DELETE /ingest           forgets them
// The event channel (answers {"ok": true, "reached": <connections>}):
//   POST /events             {"name", "payload"} or an array of them: one "a" frame each
//   POST /events/frame       {"text"}: a frame as it stands
//   POST /events/sized       {"bytes", "binary", "frameBytes"}: one message made here
//   POST /events/close       {"code", "reason"}: a "c" frame
//   POST /events/drop        aborts the connections
//   POST /events/silence     the open connections get nothing more
//   PUT /events/heartbeat    {"intervalMs"} (0: none)
//   GET /events              connections and their state (see eventChannel::state)
// Calls (see callRoutes; each push answers {"ok": true, "reached": <connections>}):
//   GET /calls               every user's calls: {user: {guid: record}}
//   POST /calls              {"user", "guid", "call"}: adds or replaces a call (answer adds "guid")
//   POST /calls/end          {"user", "guid"}: the remote party hangs up
//   POST /calls/sip          form fields: a SIP call the proxy relays (see sipCalls::report)
//   POST /calls/transcription {"user", "guid", "event", ...}: a transcription event
// The demo queues (see queueRoutes and queueTraffic):
//   GET /queues              the queues as the combined load lists them, and the generator's state
//   POST /queues/advance     {"seconds", "generate"}: the queue clock moves on (answers "arrived", "left")
//   POST /queues/caller      {"queue", "number", "patience", "answerAfter"}: a caller arrives (answers "caller")
//   PUT /queues/generator    {"on"}: new callers as the wall clock runs
// The demo web chats (see webchatRoutes and webchatVisitor):
//   GET /webchats            the clock, the player's state and the live chats with their messages
//   POST /webchats/advance   {"seconds", "generate"}: the web chat clock moves on (answers "opened", "ended")
//   POST /webchats/session   {"channel", "name", "email", ..., "text", "patience", "leaveAfter", "replies"}:
//                            a visitor opens a chat now (answers "session")
//   POST /webchats/message   {"session", "text"}: the visitor writes now (answers "message")
//   POST /webchats/typing    {"session", "typing"}: the visitor types or stops
//   POST /webchats/end       {"session"}: the visitor leaves
//   POST /webchats/delivered {"message"}: the visitor's browser shows the agent's message
//   POST /webchats/reserve   {"session", "user"}: a colleague takes the chat
//   PUT /webchats/visitor    {"on"}: visitors come and write as the wall clock runs
// The demo chat rooms (see chatRoutes; each push answers {"ok": true, "reached": <connections>}):
//   GET /chats                   the rooms with their members, unread counts, write status and messages
//   POST /chats/message          {"room", "user", "text"}: a member writes now (answer adds "message")
//   POST /chats/message/update   {"id", "text"}: the author edits a message (answer adds "message")
//   POST /chats/message/delete   {"id"}: the author removes a message
//   POST /chats/member/add       {"room", "user"}: a user joins the room
//   POST /chats/member/remove    {"room", "user"}: a member leaves the room
//   POST /chats/rename           {"room", "name"}: the room gets a name
//   POST /chats/typing           {"room", "user", "status"}: a member types (1) or stops (0)
//   POST /chats/history          {"room", "count"}: older messages, nothing pushed (answers "count")
//   POST /chats/room             {"users", "name"}: the first user makes a room, nothing pushed (answers "room")
//   POST /chats/raw              {"event", "payload"} or {"event", "payloadText"}: an unchecked event
// The demo voicemail, tickets, recordings and transcripts (see voicemailRoutes, recordingRoutes and
// demoTranscripts; each push answers {"ok": true, "reached": <connections>}):
//   GET /voicemail               the mailbox, voicemails, tickets, recordings and unread counters
//   POST /voicemail/new          voicemail keys (all optional): a caller leaves a message (answer adds "voicemail")
//   POST /tickets/new            ticket keys and "withoutVoicemail" (all optional): a new ticket (adds "ticket")
//   POST /tickets/update         {"id", "cms_ticket_state", "owner_user_id", "note": {"pbx_user_id", "text"}}:
//                                a colleague changes a ticket (adds "ticket")
//   POST /recordings/new         recording keys (all optional): a call was recorded (adds "recording")
//   POST /unread/push            counters ({}: the live voicemail and recording counters): "UnreadCount"
//   POST /transcripts/summary    a "TranscriptionSummary" payload: kept and pushed
//   POST /downloads/cut          {"times"} (1): the next audio downloads send half the file and close
// The demo SMS, message templates and own call history (see smsRoutes and historyRoutes):
//   GET /sms                     the sent SMS, the destinations waiting for confirmation, the
//                                confirmation settings and the templates
//   PUT /sms/confirmations       {"mode": "timer" | "beforeReply" | "manual", "order": "forward" |
//                                "reverse", "delayMs"}, each optional
//   POST /sms/confirm            {"id", "destination" (optional)}: one destination is confirmed
//                                ("SmsConfirmation"; answer adds "sms")
//   GET /history                 the unread missed calls and the call records
//   POST /history/cdr            record keys (all optional) and "user": a record pushed as "Cdr"
//                                (answer adds "cdr")
// The demo call routing (see routingRoutes; each push answers {"ok": true, "reached": <connections>}):
//   GET /routing                 switches, their sounds, sound files, voices, routings, exceptions, kinds
//   GET /routing/uploads         the uploads received: parts with their headers and base64 bytes
//   POST /routing/cfc            {"event": "create" | "update" | "delete", switch keys}: a colleague
//                                changes a switch ("CallFlowControl..."; answer adds "cfc")
//   POST /routing/opening        {"id", "name", "pbx_color_hex", "open_until", "next_open",
//                                "active_schedule", "next_schedule"}: a routing opens or closes
//                                ("TbrScheduledQueue" or "TbrScheduled"; answer adds "payload")
// The CRM records and their callers (see crmRoutes):
//   GET /crm                     {"records": {user: [...]}, "callers": {kind: [...]}, "lookups": [{"user",
//                                "record", "number"}], "relays": [{"target", "query", "status", "location"}]}
//   PUT /crm/records             {"user", "records": [records as GET /user/crm answers them, "id"
//                                optional]}: replaces that user's records
//   DELETE /crm/records          every user's records gone
//   PUT /crm/callers             {"lime_crm" | "dynamics_365": [{"number", "name", "url"}]}: replaces
//                                the callers of the kinds named
//   DELETE /crm/callers          no caller known
// Errors are 400 with {"error": "..."}.
class adminServer : public QObject
{
    Q_OBJECT

public:
    adminServer(fakePlatform* platform, eventChannel* events, QObject* parent = nullptr);

    // Starts listening on 127.0.0.1 (port 0 picks a free one).
    bool listen(quint16 port, QString* error);
    quint16 port() const { return m_port; }

private:
    void addRoutes();
    void addEventRoutes();
    void addCallRoutes();
    void addQueueRoutes();
    void addWebchatRoutes();
    void addChatRoutes();
    void addVoicemailRoutes();
    void addMessagingRoutes();
    void addRoutingRoutes();
    void addCrmRoutes();

    fakePlatform* m_platform;
    eventChannel* m_events;
    QHttpServer m_server;
    quint16 m_port = 0;
};
