/*
 * Gives tests an HTTP control interface to the fake platform: they plant data, play the part of
 * other people and devices, and read the state back. The constructor registers the routes group by
 * group, and listen() then opens the server on loopback. Handlers with a body turn it into
 * arguments, call the platform or the event channel, and wrap the result as JSON with the small
 * helpers at the top. Calls, queues, chats and the rest live in the platform's own objects; the
 * handlers reach them through raw pointers, so platform and event channel have to outlive this
 * server.
 */
#include "tests/fakeplatform/adminserver.h"

#include "tests/fakeplatform/callroutes.h"
#include "tests/fakeplatform/chatroutes.h"
#include "tests/fakeplatform/crmroutes.h"
#include "tests/fakeplatform/eventchannel.h"
#include "tests/fakeplatform/fakeplatform.h"
#include "tests/fakeplatform/historyroutes.h"
#include "tests/fakeplatform/queueroutes.h"
#include "tests/fakeplatform/queuetraffic.h"
#include "tests/fakeplatform/recordingroutes.h"
#include "tests/fakeplatform/routingroutes.h"
#include "tests/fakeplatform/signinroutes.h"
#include "tests/fakeplatform/sipcalls.h"
#include "tests/fakeplatform/smsroutes.h"
#include "tests/fakeplatform/voicemailroutes.h"
#include "tests/fakeplatform/webchatroutes.h"
#include "tests/fakeplatform/webchatvisitor.h"
#include "tests/support/adminreply.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using Method = QHttpServerRequest::Method;

using adminReply::done;
using adminReply::failed;
using adminReply::outcome;

// A count of 0 is still an ok answer, {"ok":true,"reached":0}. A refusal has to go through
// failed() instead.
QHttpServerResponse reached(int connections)
{
    return QHttpServerResponse(QJsonObject{{"ok", true}, {"reached", connections}});
}

// Tests whether a count is present, not its value, so 0 is a success and only an empty optional is
// a failure. The error has to stay a reference: callers nest the platform call in the same
// argument list, and C++ leaves the order of arguments open, so a copy could be taken before the
// call has written its text.
QHttpServerResponse reachedOrFailed(const std::optional<int>& connections, const QString& error)
{
    return connections ? reached(*connections) : failed(error);
}

// Never fails: a body that is empty, broken or not an object gives an empty object. Handlers then
// see undefined values, so each one has to check or default the fields it needs.
QJsonObject bodyObject(const QHttpServerRequest& request)
{
    return QJsonDocument::fromJson(request.body()).object();
}

// An id given as text or as a number.
QString idOf(const QJsonValue& value)
{
    // Both 42 and "42" give "42", so a test may send an id in either form. A fraction such as 1.5
    // has no integer value and gives "0"; a missing id, null or a boolean gives an empty text.
    return value.isDouble() ? QString::number(value.toInteger()) : value.toString();
}

// The answer of a chat action: what it reached, and the object it names.
QHttpServerResponse chatOutcome(const chatRoutes::reach& connections, const QString& error, const char* key = nullptr,
                                const QJsonObject& object = {})
{
    // As in reachedOrFailed(), error and object are references, so they show what the nested call
    // wrote even though they stand in the same argument list.
    if (!connections)
        return failed(error);
    // With key "message" the answer is {"ok":true,"reached":2,"message":{...}}. Without a key the
    // object is left out altogether.
    QJsonObject answer{{"ok", true}, {"reached", *connections}};
    if (key)
        answer[QLatin1String(key)] = object;
    return QHttpServerResponse(answer);
}

// The "a" frame of one event whose payload is JSON text put in as it stands.
QString rawEventFrame(const QString& name, const QString& payloadText)
{
    // A JSON document is written from an array or object, so the name is wrapped in an array to
    // get it quoted and escaped, and the two brackets are cut off again: ping becomes ["ping"] and
    // then "ping".
    const QByteArray quotedName = QJsonDocument(QJsonArray{name}).toJson(QJsonDocument::Compact);
    // Both texts go in with a single arg() call. With two chained calls, a %2 inside the name
    // would be taken for the place of the payload.
    const QString inner = QStringLiteral("[%1,%2]").arg(QString::fromUtf8(quotedName.mid(1, quotedName.size() - 2)),
                                                        payloadText);
    // The inner text is encoded once more as a string in an array. Name ping with the payload text
    // {x gives a["[\"ping\",{x]"]: the outer layer is valid JSON whatever the payload holds, and
    // the broken part only shows once the inner text is parsed.
    return QStringLiteral("a") + QString::fromUtf8(QJsonDocument(QJsonArray{inner}).toJson(QJsonDocument::Compact));
}

} // namespace

// Both pointers are borrowed and must be set before the routes are added, because the add
// functions use m_platform at once. Several of them fetch a platform object a single time and
// capture its pointer in the handlers, so the platform must have created those objects already and
// must keep the same ones for as long as this server runs.
adminServer::adminServer(fakePlatform* platform, eventChannel* events, QObject* parent)
    : QObject(parent)
    , m_platform(platform)
    , m_events(events)
{
    // All groups are registered before listen() can be called, so no request meets a half-filled
    // route table.
    addRoutes();
    addEventRoutes();
    addCallRoutes();
    addQueueRoutes();
    addWebchatRoutes();
    addChatRoutes();
    addVoicemailRoutes();
    addMessagingRoutes();
    addRoutingRoutes();
    addCrmRoutes();
}

bool adminServer::listen(quint16 port, QString* error)
{
    // Keeps the port that was returned, not the one asked for. A return of 0 is the sign of
    // failure, with the reason left in error.
    m_port = fakePlatform::listenOnLoopback(m_server, port, error);
    return m_port != 0;
}

// General switches of the platform: recorded requests, planted routes and failures, tokens,
// ingest, sign-in and the full reset.
void adminServer::addRoutes()
{
    m_server.route("/requests", Method::Get, [this] { return QHttpServerResponse(m_platform->requests()); });
    m_server.route("/requests", Method::Delete, [this] {
        m_platform->clearRequests();
        return done();
    });
    m_server.route("/routes", Method::Post, [this](const QHttpServerRequest& request) {
        const QJsonDocument document = QJsonDocument::fromJson(request.body());
        // A single route may be sent without an array around it. A body that is not valid JSON
        // ends up as one empty object, which setRoute() then gets to judge.
        const QJsonArray routes = document.isArray() ? document.array() : QJsonArray{document.object()};
        QString error;
        for (const QJsonValue& route : routes) {
            // Stops at the first route that is refused. The routes before it in the list have been
            // set by then and are not taken back, so a failed answer can leave part of the list in
            // force.
            if (!m_platform->setRoute(route.toObject(), &error))
                return failed(error);
        }
        return done();
    });
    m_server.route("/failures", Method::Post, [this](const QHttpServerRequest& request) {
        QString error;
        const bool ok = m_platform->addFailure(QJsonDocument::fromJson(request.body()).object(), &error);
        return outcome(ok, error);
    });
    m_server.route("/failures", Method::Delete, [this] {
        m_platform->clearFailures();
        return done();
    });
    m_server.route("/tokens", Method::Put, [this](const QHttpServerRequest& request) {
        const QJsonValue tokens = QJsonDocument::fromJson(request.body()).object().value("tokens");
        // Without this check a forgotten or misspelt key would read as an empty list and replace
        // the tokens. An explicit [] passes and does set an empty list.
        if (!tokens.isArray())
            return failed("tokens must be an array");
        // The way through QVariant turns numbers in the array into text as well.
        m_platform->setTokens(tokens.toVariant().toStringList());
        return done();
    });
    m_server.route("/reset", Method::Post, [this] {
        QString error;
        const bool ok = m_platform->reset(&error);
        // The event channel is reset even when the platform's reset failed; the answer reports the
        // platform's result alone.
        m_events->reset();
        return outcome(ok, error);
    });
    m_server.route("/ingest", Method::Get, [this] { return QHttpServerResponse(m_platform->ingest().received()); });
    m_server.route("/ingest", Method::Delete, [this] {
        m_platform->ingest().clear();
        return done();
    });
    m_server.route("/signin", Method::Post, [this](const QHttpServerRequest& request) {
        QString error;
        const bool ok = m_platform->signin()->configure(QJsonDocument::fromJson(request.body()).object(), &error);
        return outcome(ok, error);
    });
}

// Controls the event channel directly, below the level of calls and chats: events, raw frames,
// messages of a given size, closing and heartbeat.
void adminServer::addEventRoutes()
{
    m_server.route("/events", Method::Get, [this] { return QHttpServerResponse(m_events->state()); });
    m_server.route("/events", Method::Post, [this](const QHttpServerRequest& request) {
        const QJsonDocument document = QJsonDocument::fromJson(request.body());
        const QJsonArray events = document.isArray() ? document.array() : QJsonArray{document.object()};
        // Names are checked for the whole batch before anything is pushed, so one bad event in the
        // middle keeps all of them back. A broken body becomes one empty object and fails this
        // check too, while an empty array passes it.
        for (const QJsonValue& event : events) {
            if (!event["name"].isString())
                return failed("each event needs a name");
        }
        return reached(m_events->pushEvents(events));
    });
    m_server.route("/events/frame", Method::Post, [this](const QHttpServerRequest& request) {
        const QJsonValue text = bodyObject(request).value("text");
        // The text is handed on as a finished frame, with no event wrapping added. An empty string
        // is accepted, since only the type is tested.
        return text.isString() ? reached(m_events->pushFrame(text.toString())) : failed("text must be a string");
    });
    m_server.route("/events/sized", Method::Post, [this](const QHttpServerRequest& request) {
        const QJsonObject body = bodyObject(request);
        // A missing or fractional size becomes -1, which lies outside the accepted range, rather
        // than 0, which is a valid size.
        const qint64 bytes = body.value("bytes").toInteger(-1);
        const int connections =
            m_events->pushMessageOfSize(bytes, body.value("binary").toBool(), body.value("frameBytes").toInteger());
        // A negative result means the size was refused; 0 means it was accepted but reached no
        // connection.
        return connections >= 0 ? reached(connections)
                                : failed(QStringLiteral("bytes must be a size of 0 to %1 (text: room for the event), "
                                                        "frameBytes 0 or more")
                                             .arg(eventChannel::maxMessageOfSize));
    });
    m_server.route("/events/close", Method::Post, [this](const QHttpServerRequest& request) {
        const QJsonObject body = bodyObject(request);
        // A missing code would otherwise be read as 0 and sent on as if it had been asked for. The
        // reason is optional and defaults to an empty text.
        if (!body.value("code").isDouble())
            return failed("code must be a number");
        return reached(m_events->closeChannel(body.value("code").toInt(), body.value("reason").toString()));
    });
    m_server.route("/events/drop", Method::Post, [this] { return reached(m_events->dropConnections()); });
    m_server.route("/events/silence", Method::Post, [this] { return reached(m_events->silence()); });
    m_server.route("/events/heartbeat", Method::Put, [this](const QHttpServerRequest& request) {
        const QJsonValue interval = bodyObject(request).value("intervalMs");
        // The second test also catches numbers that do not fit an int: 2.5 reads as -1 and is
        // refused, while 0 is allowed.
        if (!interval.isDouble() || interval.toInt(-1) < 0)
            return failed("intervalMs must be a number of 0 or more");
        m_events->setHeartbeatInterval(interval.toInt());
        return done();
    });
}

// Calls are placed, ended and transcribed from here, by tests as JSON and by the SIP proxy as form
// fields.
void adminServer::addCallRoutes()
{
    m_server.route("/calls", Method::Get, [this] { return QHttpServerResponse(m_platform->calls()->state()); });
    m_server.route("/calls", Method::Post, [this](const QHttpServerRequest& request) {
        QString guid;
        QString error;
        // putCall() fills in guid, and the answer carries it so the test learns which call it has
        // just put.
        const std::optional<int> connections = m_platform->calls()->putCall(bodyObject(request), &guid, &error);
        if (!connections)
            return failed(error);
        return QHttpServerResponse(QJsonObject{{"ok", true}, {"reached", *connections}, {"guid", guid}});
    });
    m_server.route("/calls/end", Method::Post, [this](const QHttpServerRequest& request) {
        QString error;
        return reachedOrFailed(m_platform->calls()->endCall(bodyObject(request), &error), error);
    });
    // From the SIP proxy, which sends form fields: it has no JSON encoder.
    m_server.route("/calls/sip", Method::Post, [this](const QHttpServerRequest& request) {
        // report() takes a platform request, so the form body is moved over into one. Nothing else
        // of the HTTP request is passed on.
        fakeRequest form;
        form.body = request.body();
        QString error;
        return reachedOrFailed(m_platform->sip()->report(form, &error), error);
    });
    m_server.route("/calls/transcription", Method::Post, [this](const QHttpServerRequest& request) {
        QString error;
        return reachedOrFailed(m_platform->calls()->transcription(bodyObject(request), &error), error);
    });
}

void adminServer::addQueueRoutes()
{
    m_server.route("/queues", Method::Get, [this] {
        QJsonArray queues;
        // A reference to the live queues, not a snapshot of them. Every queue's figures are worked
        // out for the same all.now that the answer reports, so they can be compared with each
        // other.
        demoQueues& all = m_platform->queues()->queues();
        for (const demoQueues::queue& target : all.queues) {
            QJsonObject object = target.stats(all.now);
            // Added after stats() has built the object, so these two keys win over any of the same
            // name.
            object["callers"] = target.callerList();
            object["members"] = target.memberList();
            queues.append(object);
        }
        return QHttpServerResponse(QJsonObject{{"now", demoQueues::timeText(all.now)},
                                               {"generator", m_platform->queues()->traffic()->generatorOn()},
                                               {"queues", queues}});
    });
    m_server.route("/queues/advance", Method::Post, [this](const QHttpServerRequest& request) {
        const QJsonObject body = bodyObject(request);
        // The queue clock is moved by the test. Missing, textual or fractional seconds read as -1
        // and are refused; 0 and 86400, one full day, are both still accepted.
        const int seconds = body.value("seconds").toInt(-1);
        if (seconds < 0 || seconds > 86400)
            return failed("seconds must be a number of 0 to 86400");
        const queueTraffic::outcome result =
            m_platform->queues()->traffic()->advance(seconds, body.value("generate").toBool());
        return QHttpServerResponse(QJsonObject{{"ok", true}, {"arrived", result.arrived}, {"left", result.left}});
    });
    m_server.route("/queues/caller", Method::Post, [this](const QHttpServerRequest& request) {
        const QJsonObject body = bodyObject(request);
        const QString number = body.value("number").toString();
        // Checked first, because an empty result from addCaller() is reported below as an unknown
        // queue and would hide the real reason.
        if (number.isEmpty())
            return failed("a caller needs a number");
        // Patience and answerAfter are optional; when left out they arrive as -1, which keeps them
        // apart from an explicit 0.
        const QJsonObject caller =
            m_platform->queues()->addCaller(body.value("queue").toString(), number, body.value("patience").toInt(-1),
                                            body.value("answerAfter").toInt(-1));
        if (caller.isEmpty())
            return failed("no such queue");
        return QHttpServerResponse(QJsonObject{{"ok", true}, {"caller", caller}});
    });
    m_server.route("/queues/generator", Method::Put, [this](const QHttpServerRequest& request) {
        const QJsonValue on = bodyObject(request).value("on");
        // toBool() turns anything that is not a boolean into false, so without this check a
        // misspelt key would switch the generator off.
        if (!on.isBool())
            return failed("on must be true or false");
        m_platform->queues()->traffic()->setGenerator(on.toBool());
        return done();
    });
}

// Plays the visitor's side of web chats, plus a colleague who reserves one. The handlers capture
// the webchatRoutes pointer itself, not this server.
void adminServer::addWebchatRoutes()
{
    webchatRoutes* webchats = m_platform->webchats();
    m_server.route("/webchats", Method::Get, [webchats] {
        demoWebchats& all = webchats->webchats();
        QJsonArray live;
        int ended = 0;
        // Ended sessions are only counted, so of three sessions with one ended the answer lists
        // two and gives ended as 1.
        for (const demoWebchats::session& chat : all.sessions) {
            if (chat.ended()) {
                ++ended;
                continue;
            }
            QJsonObject object = chat.object();
            QJsonArray messages;
            for (const QJsonObject& message : chat.messages)
                messages.append(message);
            object["messages"] = messages;
            live.append(object);
        }
        return QHttpServerResponse(QJsonObject{{"now", all.nowText()},
                                               {"visitor", webchats->visitor()->playerOn()},
                                               {"sessions", live},
                                               {"ended", ended}});
    });
    m_server.route("/webchats/advance", Method::Post, [webchats](const QHttpServerRequest& request) {
        const QJsonObject body = bodyObject(request);
        const int seconds = body.value("seconds").toInt(-1);
        if (seconds < 0 || seconds > 86400)
            return failed("seconds must be a number of 0 to 86400");
        const webchatVisitor::outcome result = webchats->visitor()->advance(seconds, body.value("generate").toBool());
        return QHttpServerResponse(QJsonObject{{"ok", true}, {"opened", result.opened}, {"ended", result.ended}});
    });
    m_server.route("/webchats/session", Method::Post, [webchats](const QHttpServerRequest& request) {
        const QJsonObject body = bodyObject(request);
        // The whole body goes along as well, with channel still in it, so openSession() can read
        // further fields from it.
        const QJsonObject session = webchats->openSession(body.value("channel").toString(), body);
        if (session.isEmpty())
            return failed("no such web chat channel");
        return QHttpServerResponse(QJsonObject{{"ok", true}, {"session", session}});
    });
    m_server.route("/webchats/message", Method::Post, [webchats](const QHttpServerRequest& request) {
        const QJsonObject body = bodyObject(request);
        const QString text = body.value("text").toString();
        if (text.isEmpty())
            return failed("a message needs a text");
        // Session ids must be JSON numbers in this group: "5" as text reads as 0, unlike the chat
        // routes, where idOf() takes both forms.
        const QJsonObject message = webchats->visitorMessage(body.value("session").toInt(), text);
        if (message.isEmpty())
            return failed("no such live chat");
        return QHttpServerResponse(QJsonObject{{"ok", true}, {"message", message}});
    });
    m_server.route("/webchats/typing", Method::Post, [webchats](const QHttpServerRequest& request) {
        const QJsonObject body = bodyObject(request);
        if (!body.value("typing").isBool())
            return failed("typing must be true or false");
        // The result is a plain yes or no, so the reason for a refusal is a fixed text instead of
        // one filled in by the call.
        return outcome(webchats->visitorTyping(body.value("session").toInt(), body.value("typing").toBool()),
                       "no such live chat");
    });
    m_server.route("/webchats/end", Method::Post, [webchats](const QHttpServerRequest& request) {
        return outcome(webchats->visitorLeaves(bodyObject(request).value("session").toInt()), "no such live chat");
    });
    m_server.route("/webchats/delivered", Method::Post, [webchats](const QHttpServerRequest& request) {
        return outcome(webchats->visitorReceived(bodyObject(request).value("message").toInt()),
                       "no undelivered agent message of a live chat");
    });
    m_server.route("/webchats/reserve", Method::Post, [webchats](const QHttpServerRequest& request) {
        const QJsonObject body = bodyObject(request);
        QString error;
        const bool ok = webchats->colleagueReserves(body.value("session").toInt(), body.value("user").toString(), &error);
        return outcome(ok, error);
    });
    m_server.route("/webchats/visitor", Method::Put, [webchats](const QHttpServerRequest& request) {
        const QJsonValue on = bodyObject(request).value("on");
        if (!on.isBool())
            return failed("on must be true or false");
        webchats->visitor()->setPlayer(on.toBool());
        return done();
    });
}

// Acts as the other members of team chats, so a test can see how their messages, edits and room
// changes arrive. Ids go through idOf() and may be numbers or text.
void adminServer::addChatRoutes()
{
    chatRoutes* chats = m_platform->chats();
    m_server.route("/chats", Method::Get, [chats] { return QHttpServerResponse(chats->state()); });
    m_server.route("/chats/message", Method::Post, [chats](const QHttpServerRequest& request) {
        const QJsonObject body = bodyObject(request);
        QJsonObject message;
        QString error;
        const chatRoutes::reach connections = chats->memberWrites(idOf(body.value("room")), idOf(body.value("user")),
                                                                  body.value("text").toString(), &message, &error);
        return chatOutcome(connections, error, "message", message);
    });
    m_server.route("/chats/message/update", Method::Post, [chats](const QHttpServerRequest& request) {
        const QJsonObject body = bodyObject(request);
        QJsonObject message;
        QString error;
        const chatRoutes::reach connections =
            chats->authorEdits(idOf(body.value("id")), body.value("text").toString(), &message, &error);
        return chatOutcome(connections, error, "message", message);
    });
    m_server.route("/chats/message/delete", Method::Post, [chats](const QHttpServerRequest& request) {
        QString error;
        return chatOutcome(chats->authorRemoves(idOf(bodyObject(request).value("id")), &error), error);
    });
    // Joining and leaving take the same arguments, so one handler body serves both, with a pointer
    // to the member function telling them apart.
    const QList<QPair<const char*, chatRoutes::reach (chatRoutes::*)(const QString&, const QString&, QString*)>>
        onMember{{"/chats/member/add", &chatRoutes::memberJoins}, {"/chats/member/remove", &chatRoutes::memberLeaves}};
    for (const auto& [path, method] : onMember) {
        // The method is captured by value because the table is local and gone once this function
        // returns, long before a request comes in.
        m_server.route(QLatin1String(path), Method::Post, [chats, method](const QHttpServerRequest& request) {
            const QJsonObject body = bodyObject(request);
            QString error;
            return chatOutcome((chats->*method)(idOf(body.value("room")), idOf(body.value("user")), &error), error);
        });
    }
    m_server.route("/chats/rename", Method::Post, [chats](const QHttpServerRequest& request) {
        const QJsonObject body = bodyObject(request);
        // Only the type is tested. An empty name is passed on, and renamed() decides about it.
        if (!body.value("name").isString())
            return failed("name must be a text");
        QString error;
        return chatOutcome(chats->renamed(idOf(body.value("room")), body.value("name").toString(), &error), error);
    });
    m_server.route("/chats/typing", Method::Post, [chats](const QHttpServerRequest& request) {
        const QJsonObject body = bodyObject(request);
        const QJsonValue status = body.value("status");
        // Accepts a boolean or a number: true gives 1, false gives 0, and a number is kept as it
        // is. Anything else gives -1, so a missing status is not mistaken for false.
        const int typing = status.isBool() ? int(status.toBool()) : status.toInt(-1);
        QString error;
        const chatRoutes::reach connections =
            chats->memberTypes(idOf(body.value("room")), idOf(body.value("user")), typing, &error);
        return chatOutcome(connections, error);
    });
    m_server.route("/chats/history", Method::Post, [chats](const QHttpServerRequest& request) {
        const QJsonObject body = bodyObject(request);
        QString error;
        // The value is a number of messages, not of connections, so it is answered under count and
        // does not go through chatOutcome(), which would call it reached.
        const chatRoutes::reach count =
            chats->historyAdded(idOf(body.value("room")), body.value("count").toInt(-1), &error);
        if (!count)
            return failed(error);
        return QHttpServerResponse(QJsonObject{{"ok", true}, {"count", *count}});
    });
    m_server.route("/chats/room", Method::Post, [chats](const QHttpServerRequest& request) {
        const QJsonObject body = bodyObject(request);
        QStringList users;
        // If users is missing or not an array the loop does not run, and roomMadeBy() gets an
        // empty list.
        for (const QJsonValue& user : body.value("users").toArray())
            users.append(idOf(user));
        QString error;
        const QJsonObject room = chats->roomMadeBy(users, body.value("name").toString(), &error);
        if (room.isEmpty())
            return failed(error);
        return QHttpServerResponse(QJsonObject{{"ok", true}, {"room", room}});
    });
    // Hostile frames: nothing here is checked or stored.
    m_server.route("/chats/raw", Method::Post, [this](const QHttpServerRequest& request) {
        const QJsonObject body = bodyObject(request);
        const QString event = body.value("event").toString();
        if (event.isEmpty())
            return failed("a raw event needs a name");
        // payloadText wins over payload and is put in the frame unparsed, which is the way to send
        // a payload that is not valid JSON.
        if (body.value("payloadText").isString())
            return reached(m_events->pushFrame(rawEventFrame(event, body.value("payloadText").toString())));
        // A payload left out of the body is undefined, and a QJsonObject drops undefined values,
        // so the event then goes out without a payload key.
        const QJsonObject raw{{"name", event}, {"payload", body.value("payload")}};
        return reached(m_events->pushEvents(QJsonArray{raw}));
    });
}

// Covers voicemail, tickets, recordings, unread counts, transcript summaries and interrupted
// downloads, which are spread over three objects of the platform.
void adminServer::addVoicemailRoutes()
{
    voicemailRoutes* voicemail = m_platform->voicemail();
    recordingRoutes* recordings = m_platform->recordings();
    m_server.route("/voicemail", Method::Get, [voicemail] { return QHttpServerResponse(voicemail->state()); });
    // Each adds or changes one row and answers it under key.
    using action = std::function<voicemailRoutes::reach(const QJsonObject&, QJsonObject*, QString*)>;
    // Each entry holds the path, the key for the row in the answer, and the call to make. The
    // lambdas give methods of two different classes one common shape; a new row action needs just
    // another entry.
    const QList<std::tuple<const char*, const char*, action>> rowActions{
        {"/voicemail/new", "voicemail",
         [voicemail](const QJsonObject& body, QJsonObject* row, QString* error) {
             return voicemail->voicemailLeft(body, row, error);
         }},
        {"/tickets/new", "ticket",
         [voicemail](const QJsonObject& body, QJsonObject* row, QString* error) {
             return voicemail->ticketAdded(body, row, error);
         }},
        {"/tickets/update", "ticket",
         [voicemail](const QJsonObject& body, QJsonObject* row, QString* error) {
             return voicemail->ticketChanged(body, row, error);
         }},
        {"/recordings/new", "recording",
         [recordings](const QJsonObject& body, QJsonObject* row, QString* error) {
             return recordings->recorded(body, row, error);
         }}};
    for (const auto& [path, key, run] : rowActions) {
        // Key and run are copied into the handler, since the list ends with this function. The key
        // may stay a bare pointer because it points to a string literal.
        m_server.route(QLatin1String(path), Method::Post, [key, run](const QHttpServerRequest& request) {
            QJsonObject row;
            QString error;
            return chatOutcome(run(bodyObject(request), &row, &error), error, key, row);
        });
    }
    m_server.route("/unread/push", Method::Post, [voicemail](const QHttpServerRequest& request) {
        // Comes back as a plain count, so this route has no failure answer.
        return reached(voicemail->unreadPushed(bodyObject(request)));
    });
    m_server.route("/transcripts/summary", Method::Post, [this](const QHttpServerRequest& request) {
        QString error;
        return reachedOrFailed(m_platform->calls()->summaryReady(bodyObject(request), &error), error);
    });
    m_server.route("/downloads/cut", Method::Post, [voicemail](const QHttpServerRequest& request) {
        // The default is 1, so an empty body cuts the next download once. An explicit 0 is passed
        // on, and negative numbers are refused.
        const int times = bodyObject(request).value("times").toInt(1);
        if (times < 0)
            return failed("times must be 0 or more");
        voicemail->audio().cutNext(times);
        return done();
    });
}

// Text messages with their confirmations, and call history rows that arrive while a client is
// connected.
void adminServer::addMessagingRoutes()
{
    smsRoutes* sms = m_platform->sms();
    historyRoutes* history = m_platform->history();
    m_server.route("/sms", Method::Get, [sms] { return QHttpServerResponse(sms->state()); });
    m_server.route("/sms/confirmations", Method::Put, [sms](const QHttpServerRequest& request) {
        QString error;
        return outcome(sms->configure(bodyObject(request), &error), error);
    });
    m_server.route("/sms/confirm", Method::Post, [sms](const QHttpServerRequest& request) {
        const QJsonObject body = bodyObject(request);
        QJsonObject message;
        QString error;
        const voicemailRoutes::reach connections =
            sms->confirm(idOf(body.value("id")), body.value("destination").toString(), &message, &error);
        return chatOutcome(connections, error, "sms", message);
    });
    m_server.route("/history", Method::Get, [history] { return QHttpServerResponse(history->state()); });
    m_server.route("/history/cdr", Method::Post, [history](const QHttpServerRequest& request) {
        QJsonObject fields = bodyObject(request);
        // take() removes user from the fields, so the row is built from the rest:
        // {"user":"a","x":1} passes on {"x":1} and "a". The user has to be text; a number would
        // give an empty one.
        const QString user = fields.take("user").toString();
        QJsonObject row;
        QString error;
        return chatOutcome(history->cdrArrived(fields, user, &row, &error), error, "cdr", row);
    });
}

// Shows the routing state and uploads, and plays changes to routing that come from elsewhere.
void adminServer::addRoutingRoutes()
{
    routingRoutes* routing = m_platform->routing();
    m_server.route("/routing", Method::Get, [routing] { return QHttpServerResponse(routing->state()); });
    m_server.route("/routing/uploads", Method::Get, [routing] { return QHttpServerResponse(routing->uploads()); });
    m_server.route("/routing/cfc", Method::Post, [routing](const QHttpServerRequest& request) {
        QJsonObject fields = bodyObject(request);
        // The event name is lifted out of the body in the same way, so that only the fields of the
        // switch itself reach switchChanged().
        const QString event = fields.take("event").toString();
        QJsonObject changed;
        QString error;
        return chatOutcome(routing->switchChanged(event, fields, &changed, &error), error, "cfc", changed);
    });
    m_server.route("/routing/opening", Method::Post, [routing](const QHttpServerRequest& request) {
        QJsonObject payload;
        QString error;
        return chatOutcome(routing->openingChanged(bodyObject(request), &payload, &error), error, "payload", payload);
    });
}

// Fills and empties the data the fake CRM answers with. Records and callers are cleared by
// separate routes, so a test can drop one and keep the other.
void adminServer::addCrmRoutes()
{
    crmRoutes* crm = m_platform->crm();
    m_server.route("/crm", Method::Get, [crm] { return QHttpServerResponse(crm->state()); });
    m_server.route("/crm/records", Method::Put, [crm](const QHttpServerRequest& request) {
        const QJsonObject body = bodyObject(request);
        QString error;
        // Records that are missing or not an array count as an empty list; whether that is
        // accepted is up to setRecords().
        return outcome(crm->setRecords(body.value("user").toString(), body.value("records").toArray(), &error),
                       error);
    });
    m_server.route("/crm/records", Method::Delete, [crm] {
        crm->clearRecords();
        return done();
    });
    m_server.route("/crm/callers", Method::Put, [crm](const QHttpServerRequest& request) {
        QString error;
        return outcome(crm->setCallers(bodyObject(request), &error), error);
    });
    m_server.route("/crm/callers", Method::Delete, [crm] {
        crm->clearCallers();
        return done();
    });
}
