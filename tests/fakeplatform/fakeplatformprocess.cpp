#include "tests/fakeplatform/fakeplatformprocess.h"

#include "tests/support/waitfor.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTimer>

fakePlatformProcess::fakePlatformProcess(QObject* parent)
    : QObject(parent)
{
    // The requests go to the loopback address, so a proxy configured for the system or the
    // application must not get between the test and its child process.
    m_network.setProxy(QNetworkProxy::NoProxy);
    m_process.setProgram(QStringLiteral(FAKEPLATFORM_EXECUTABLE));
    // The child's error output goes straight to the test's own error stream, which leaves standard
    // output as the one channel this class has to read and search for the ready line.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

fakePlatformProcess::~fakePlatformProcess()
{
    // The child is ended here while m_process is still whole; the destructor of QProcess would
    // otherwise kill a running program outright instead of letting it finish by itself.
    stop();
}

// Works for a first start and for a restart. The wait ends at the earliest of three things: a
// complete match of the ready line, the end or an error of the process, or the timeout. The ports
// then decide the result, not the reason why the wait ended.
bool fakePlatformProcess::start(const QStringList& extraArguments, int timeoutMs)
{
    stop();
    m_stdout.clear();
    // Zero means "not reported yet". Without clearing the ports, a restart that fails would still
    // see those of the previous run and return true.
    m_apiPort = m_adminPort = m_eventsPort = 0;
    m_error.clear();
    // With the last option the child lives as long as its standard input stays open. stop()
    // depends on this, and it also ends the child when the test process dies, since the system
    // then closes the pipe.
    m_process.setArguments(QStringList{"--fixtures", fixturesDir(), "--token", defaultToken, "--exit-with-stdin"}
                           + extraArguments);
    m_process.start();
    waitFor(timeoutMs, [this](QEventLoop& loop) {
        // The loop is the context object of this connection, so the connection ends with the loop
        // and the captured reference cannot be used afterwards.
        connect(&m_process, &QProcess::readyReadStandardOutput, &loop, [this, &loop] {
            if (readReadyLine())
                loop.quit();
        });
        // A program that exits at once or cannot be launched would otherwise hold the test for the
        // whole timeout.
        connect(&m_process, &QProcess::finished, &loop, &QEventLoop::quit);
        connect(&m_process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    });
    // All three ports must be non-zero. A reported number above 65535 does not fit a quint16 and
    // is converted to 0, so it counts as not ready even though the line matched.
    if (m_apiPort && m_adminPort && m_eventsPort)
        return true;
    // The state has to be read before stop() below, which ends the process and would make both
    // cases look like a program that never started.
    m_error = m_process.state() == QProcess::NotRunning
                  ? QStringLiteral("fakeplatform did not start: ") + m_process.errorString()
                  : QStringLiteral("fakeplatform reported no ports in time");
    stop();
    return false;
}

// Returns true once the line has been found and its values stored; until then no member but
// m_stdout changes, so it can be called again for each new piece of output.
bool fakePlatformProcess::readReadyLine()
{
    // Output may arrive in pieces, so it is collected. If the first piece ends at "api=4001 adm",
    // nothing matches and start() goes on waiting; the next piece is appended and the whole text
    // searched again.
    m_stdout += m_process.readAllStandardOutput();
    // The base path may be empty, hence \S* there, while the ports and the events URL need at
    // least one character. For "api=4001 admin=4002 base=/v1 events=4003" the captures 1 to 4 are
    // 4001, 4002, "/v1" and 4003; the URL is capture 5.
    static const QRegularExpression ready(QStringLiteral(
        R"(fakeplatform ready api=(\d+) admin=(\d+) base=(\S*) events=(\d+) events-url=(\S+))"));
    const QRegularExpressionMatch match = ready.match(QString::fromUtf8(m_stdout));
    if (!match.hasMatch())
        return false;
    m_apiPort = match.captured(1).toUShort();
    m_adminPort = match.captured(2).toUShort();
    m_basePath = match.captured(3);
    m_eventsPort = match.captured(4).toUShort();
    m_eventsUrl = match.captured(5);
    return true;
}

// Goes from gentle to forced: closed input, terminate, kill, with a wait after each. A child that
// ignores the first two therefore costs two full waits before it is killed. The waits block
// without running the test's event loop, and calling this with no child running does nothing.
void fakePlatformProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Closing its standard input ends the program; signals only when it hangs.
    m_process.closeWriteChannel();
    if (m_process.waitForFinished(scaledMs(3000)))
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(scaledMs(3000)))
        m_process.kill();
    // Collects the exit of a killed child, so that the process object can be started again. If
    // terminate() was enough, the process is already over and this returns at once.
    m_process.waitForFinished(scaledMs(3000));
}

// True as soon as the process runs, which is earlier than the ready line; only the result of
// start() tells that the ports are known.
bool fakePlatformProcess::isRunning() const
{
    return m_process.state() == QProcess::Running;
}

// The base path comes from the ready line and not from a constant, so arguments that change it are
// followed. With port 4001 and "/v1" the URL ends in ":4001/v1".
QString fakePlatformProcess::apiUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_apiPort).arg(m_basePath);
}

QUrl fakePlatformProcess::url(const QString& path) const
{
    return QUrl(apiUrl() + path);
}

// The key takes the user part of the URL. The base path is left out on purpose, because the
// envelope endpoint lies outside it, although it shares the API port.
QString fakePlatformProcess::crashDsn() const
{
    return QStringLiteral("http://%1@127.0.0.1:%2/42").arg(QLatin1String(crashKey)).arg(m_apiPort);
}

// An empty array means either that nothing was received or that the admin call failed, as
// value_or() turns a failure into an empty document. The other getters written this way share
// this, so a test that must tell the two apart has to look at errorString().
QJsonArray fakePlatformProcess::ingested()
{
    return QJsonDocument::fromJson(admin("GET", "/ingest").value_or(QByteArray())).array();
}

QString fakePlatformProcess::fixturesDir()
{
    return QStringLiteral(FAKEPLATFORM_FIXTURES_DIR);
}

bool fakePlatformProcess::setRoute(const QJsonObject& route)
{
    return admin("POST", "/routes", QJsonDocument(route).toJson()).has_value();
}

// Calls setRoute() with the same four keys a test would write by hand, so a reply set here
// replaces or is replaced under the same rules as a full route.
bool fakePlatformProcess::setReply(const QString& method, const QString& path, const QJsonObject& reply, bool auth)
{
    return setRoute(QJsonObject{{"method", method}, {"path", path}, {"auth", auth}, {"reply", reply}});
}

bool fakePlatformProcess::setFailure(const QString& method, const QString& path, int status, int delayMs, int times)
{
    const QJsonObject rule{
        {"method", method}, {"path", path}, {"status", status}, {"delayMs", delayMs}, {"times", times}};
    return admin("POST", "/failures", QJsonDocument(rule).toJson()).has_value();
}

bool fakePlatformProcess::clearFailures()
{
    return admin("DELETE", "/failures").has_value();
}

QJsonArray fakePlatformProcess::requests()
{
    return QJsonDocument::fromJson(admin("GET", "/requests").value_or(QByteArray())).array();
}

// Fetches the whole log anew and filters it here. Both comparisons are exact and case-sensitive,
// and path is no pattern: under the base path "/v1", "/v1/user/1" matches its request, but
// "/user/1" and "/v1/user/{id}" match nothing.
QJsonArray fakePlatformProcess::requestsTo(const QString& method, const QString& path)
{
    QJsonArray matching;
    for (const QJsonValue& request : requests()) {
        if (request["method"].toString() == method && request["path"].toString() == path)
            matching.append(request);
    }
    return matching;
}

bool fakePlatformProcess::clearRequests()
{
    return admin("DELETE", "/requests").has_value();
}

bool fakePlatformProcess::setTokens(const QStringList& tokens)
{
    const QJsonObject body{{"tokens", QJsonArray::fromStringList(tokens)}};
    return admin("PUT", "/tokens", QJsonDocument(body).toJson()).has_value();
}

bool fakePlatformProcess::reset()
{
    return admin("POST", "/reset").has_value();
}

bool fakePlatformProcess::configureSignIn(const QJsonObject& options)
{
    return admin("POST", "/signin", QJsonDocument(options).toJson()).has_value();
}

// The GUID returned is the one in the answer, so a test that passes none still learns which call
// to end or transcribe later.
QString fakePlatformProcess::putCall(const QJsonObject& record, const QString& guid, const QString& user)
{
    QJsonObject body{{"user", user}, {"call", record}};
    // The key is left out when no GUID is given, which is different from sending an empty one.
    if (!guid.isEmpty())
        body["guid"] = guid;
    const std::optional<QByteArray> answer = admin("POST", "/calls", QJsonDocument(body).toJson());
    return answer ? QJsonDocument::fromJson(*answer)["guid"].toString() : QString();
}

int fakePlatformProcess::endCall(const QString& guid, const QString& user)
{
    return eventCall("/calls/end", QJsonDocument(QJsonObject{{"user", user}, {"guid", guid}}));
}

int fakePlatformProcess::pushTranscription(const QString& guid, const QJsonObject& event, const QString& user)
{
    // The event is copied first and the two parameters written over it, so "user" or "guid" keys
    // inside event lose to the arguments.
    QJsonObject body = event;
    body["user"] = user;
    body["guid"] = guid;
    return eventCall("/calls/transcription", QJsonDocument(body));
}

QJsonObject fakePlatformProcess::calls()
{
    const std::optional<QByteArray> answer = admin("GET", "/calls");
    return answer ? QJsonDocument::fromJson(*answer).object() : QJsonObject();
}

QString fakePlatformProcess::addQueueCaller(const QString& queueId, const QString& number, int patience,
                                            int answerAfter)
{
    const QJsonObject body{{"queue", queueId}, {"number", number}, {"patience", patience}, {"answerAfter", answerAfter}};
    const std::optional<QByteArray> answer = admin("POST", "/queues/caller", QJsonDocument(body).toJson());
    // A missing level of the answer yields an undefined value instead of an error, so an answer
    // without "caller" or "id" also ends as an empty string.
    return answer ? QJsonDocument::fromJson(*answer)["caller"]["id"].toString() : QString();
}

QJsonObject fakePlatformProcess::advanceQueues(int seconds, bool generate)
{
    const QJsonObject body{{"seconds", seconds}, {"generate", generate}};
    const std::optional<QByteArray> answer = admin("POST", "/queues/advance", QJsonDocument(body).toJson());
    return answer ? QJsonDocument::fromJson(*answer).object() : QJsonObject();
}

bool fakePlatformProcess::setQueueGenerator(bool on)
{
    return admin("PUT", "/queues/generator", QJsonDocument(QJsonObject{{"on", on}}).toJson()).has_value();
}

QJsonObject fakePlatformProcess::queuesState()
{
    return QJsonDocument::fromJson(admin("GET", "/queues").value_or(QByteArray())).object();
}

int fakePlatformProcess::openWebchat(const QString& channelId, const QJsonObject& visitor)
{
    QJsonObject body = visitor;
    // Set after the copy, so channelId wins over a "channel" key in visitor.
    body["channel"] = channelId;
    const std::optional<QByteArray> answer = admin("POST", "/webchats/session", QJsonDocument(body).toJson());
    // toInt() gives 0 for a missing or non-numeric id, the same value as for a failed call, so a
    // test has one value to check.
    return answer ? QJsonDocument::fromJson(*answer)["session"]["session_id"].toInt() : 0;
}

int fakePlatformProcess::sendVisitorMessage(int sessionId, const QString& text)
{
    const QJsonObject body{{"session", sessionId}, {"text", text}};
    const std::optional<QByteArray> answer = admin("POST", "/webchats/message", QJsonDocument(body).toJson());
    return answer ? QJsonDocument::fromJson(*answer)["message"]["message_id"].toInt() : 0;
}

bool fakePlatformProcess::setVisitorTyping(int sessionId, bool typing)
{
    const QJsonObject body{{"session", sessionId}, {"typing", typing}};
    return admin("POST", "/webchats/typing", QJsonDocument(body).toJson()).has_value();
}

bool fakePlatformProcess::endWebchat(int sessionId)
{
    return admin("POST", "/webchats/end", QJsonDocument(QJsonObject{{"session", sessionId}}).toJson()).has_value();
}

bool fakePlatformProcess::confirmWebchatMessage(int messageId)
{
    return admin("POST", "/webchats/delivered", QJsonDocument(QJsonObject{{"message", messageId}}).toJson())
        .has_value();
}

bool fakePlatformProcess::colleagueReservesWebchat(int sessionId, const QString& userId)
{
    const QJsonObject body{{"session", sessionId}, {"user", userId}};
    return admin("POST", "/webchats/reserve", QJsonDocument(body).toJson()).has_value();
}

QJsonObject fakePlatformProcess::advanceWebchats(int seconds, bool generate)
{
    const QJsonObject body{{"seconds", seconds}, {"generate", generate}};
    const std::optional<QByteArray> answer = admin("POST", "/webchats/advance", QJsonDocument(body).toJson());
    return answer ? QJsonDocument::fromJson(*answer).object() : QJsonObject();
}

bool fakePlatformProcess::setWebchatVisitor(bool on)
{
    return admin("PUT", "/webchats/visitor", QJsonDocument(QJsonObject{{"on", on}}).toJson()).has_value();
}

QJsonObject fakePlatformProcess::webchatsState()
{
    return QJsonDocument::fromJson(admin("GET", "/webchats").value_or(QByteArray())).object();
}

QJsonObject fakePlatformProcess::writeChatMessage(const QString& roomId, const QString& userId, const QString& text)
{
    const QJsonObject body{{"room", roomId}, {"user", userId}, {"text", text}};
    const std::optional<QByteArray> answer = admin("POST", "/chats/message", QJsonDocument(body).toJson());
    return answer ? QJsonDocument::fromJson(*answer)["message"].toObject() : QJsonObject();
}

int fakePlatformProcess::editChatMessage(const QString& messageId, const QString& text)
{
    return eventCall("/chats/message/update", QJsonDocument(QJsonObject{{"id", messageId}, {"text", text}}));
}

int fakePlatformProcess::deleteChatMessage(const QString& messageId)
{
    return eventCall("/chats/message/delete", QJsonDocument(QJsonObject{{"id", messageId}}));
}

int fakePlatformProcess::addChatMember(const QString& roomId, const QString& userId)
{
    return eventCall("/chats/member/add", QJsonDocument(QJsonObject{{"room", roomId}, {"user", userId}}));
}

int fakePlatformProcess::removeChatMember(const QString& roomId, const QString& userId)
{
    return eventCall("/chats/member/remove", QJsonDocument(QJsonObject{{"room", roomId}, {"user", userId}}));
}

int fakePlatformProcess::renameChat(const QString& roomId, const QString& name)
{
    return eventCall("/chats/rename", QJsonDocument(QJsonObject{{"room", roomId}, {"name", name}}));
}

int fakePlatformProcess::setChatTyping(const QString& roomId, const QString& userId, bool typing)
{
    // The typing state travels as the number 1 or 0 here, unlike setVisitorTyping(), which sends a
    // JSON boolean.
    const QJsonObject body{{"room", roomId}, {"user", userId}, {"status", typing ? 1 : 0}};
    return eventCall("/chats/typing", QJsonDocument(body));
}

int fakePlatformProcess::addChatHistory(const QString& roomId, int count)
{
    const QJsonObject body{{"room", roomId}, {"count", count}};
    const std::optional<QByteArray> answer = admin("POST", "/chats/history", QJsonDocument(body).toJson());
    // Does not use eventCall() because the number wanted is under "count", not "reached". The
    // default of -1 keeps an answer without a count apart from a count of 0.
    return answer ? QJsonDocument::fromJson(*answer)["count"].toInt(-1) : -1;
}

QString fakePlatformProcess::createChatRoom(const QStringList& userIds, const QString& name)
{
    const QJsonObject body{{"users", QJsonArray::fromStringList(userIds)}, {"name", name}};
    const std::optional<QByteArray> answer = admin("POST", "/chats/room", QJsonDocument(body).toJson());
    return answer ? QJsonDocument::fromJson(*answer)["room"]["id"].toString() : QString();
}

int fakePlatformProcess::pushChatEvent(const QString& event, const QJsonValue& payload)
{
    return eventCall("/chats/raw", QJsonDocument(QJsonObject{{"event", event}, {"payload", payload}}));
}

// Shares its admin path with pushChatEvent(); the key "payloadText" in place of "payload" makes
// the difference. The text is carried as a JSON string, so even broken JSON such as {"a": can be
// sent, because it is escaped and the admin request itself stays valid.
int fakePlatformProcess::pushChatEventText(const QString& event, const QString& payloadText)
{
    return eventCall("/chats/raw", QJsonDocument(QJsonObject{{"event", event}, {"payloadText", payloadText}}));
}

QJsonObject fakePlatformProcess::chatsState()
{
    return QJsonDocument::fromJson(admin("GET", "/chats").value_or(QByteArray())).object();
}

// Shared by the actions that answer with one object. key must be the name used in the answer, not
// in the request: changeOpening() reads "payload", for example. A wrong key gives an empty object,
// just like a failed call, but leaves m_error untouched.
QJsonObject fakePlatformProcess::rowAction(const QString& path, const QJsonObject& body, const QString& key)
{
    const std::optional<QByteArray> answer = admin("POST", path, QJsonDocument(body).toJson());
    return answer ? QJsonDocument::fromJson(*answer)[key].toObject() : QJsonObject();
}

QJsonObject fakePlatformProcess::leaveVoicemail(const QJsonObject& fields)
{
    return rowAction("/voicemail/new", fields, "voicemail");
}

QJsonObject fakePlatformProcess::addTicket(const QJsonObject& fields)
{
    return rowAction("/tickets/new", fields, "ticket");
}

QJsonObject fakePlatformProcess::changeTicket(const QJsonObject& change)
{
    return rowAction("/tickets/update", change, "ticket");
}

QJsonObject fakePlatformProcess::addRecording(const QJsonObject& fields)
{
    return rowAction("/recordings/new", fields, "recording");
}

int fakePlatformProcess::pushUnreadCounts(const QJsonObject& counters)
{
    // Empty counters are still sent as the object {}, which asks for the live counters; this
    // differs from the null documents of dropEventConnections() and silenceEventChannel(), which
    // send no body at all.
    return eventCall("/unread/push", QJsonDocument(counters));
}

int fakePlatformProcess::pushTranscriptionSummary(const QJsonObject& payload)
{
    return eventCall("/transcripts/summary", QJsonDocument(payload));
}

bool fakePlatformProcess::cutNextDownloads(int times)
{
    return admin("POST", "/downloads/cut", QJsonDocument(QJsonObject{{"times", times}}).toJson()).has_value();
}

QJsonObject fakePlatformProcess::voicemailState()
{
    return QJsonDocument::fromJson(admin("GET", "/voicemail").value_or(QByteArray())).object();
}

bool fakePlatformProcess::setSmsConfirmations(const QString& mode, const QString& order, int delayMs)
{
    const QJsonObject body{{"mode", mode}, {"order", order}, {"delayMs", delayMs}};
    return admin("PUT", "/sms/confirmations", QJsonDocument(body).toJson()).has_value();
}

QJsonObject fakePlatformProcess::confirmSms(const QString& id, const QString& destination)
{
    QJsonObject body{{"id", id}};
    // Leaving the key out asks for the next destination in order, so an empty string is not sent
    // as a destination.
    if (!destination.isEmpty())
        body["destination"] = destination;
    return rowAction("/sms/confirm", body, "sms");
}

QJsonObject fakePlatformProcess::smsState()
{
    return QJsonDocument::fromJson(admin("GET", "/sms").value_or(QByteArray())).object();
}

QJsonObject fakePlatformProcess::pushCdr(const QJsonObject& fields, const QString& user)
{
    QJsonObject body = fields;
    // A given user replaces a "user" key in fields. With an empty user such a key is kept, and the
    // record then goes out with it.
    if (!user.isEmpty())
        body["user"] = user;
    return rowAction("/history/cdr", body, "cdr");
}

QJsonObject fakePlatformProcess::historyState()
{
    return QJsonDocument::fromJson(admin("GET", "/history").value_or(QByteArray())).object();
}

QJsonObject fakePlatformProcess::changeCfc(const QString& event, const QJsonObject& fields)
{
    QJsonObject body = fields;
    body["event"] = event;
    return rowAction("/routing/cfc", body, "cfc");
}

QJsonObject fakePlatformProcess::changeOpening(const QJsonObject& change)
{
    return rowAction("/routing/opening", change, "payload");
}

QJsonArray fakePlatformProcess::routingUploads()
{
    return QJsonDocument::fromJson(admin("GET", "/routing/uploads").value_or(QByteArray())).array();
}

QJsonObject fakePlatformProcess::routingState()
{
    return QJsonDocument::fromJson(admin("GET", "/routing").value_or(QByteArray())).object();
}

bool fakePlatformProcess::setCrmRecords(const QString& user, const QJsonArray& records)
{
    const QJsonObject body{{"user", user}, {"records", records}};
    return admin("PUT", "/crm/records", QJsonDocument(body).toJson()).has_value();
}

bool fakePlatformProcess::clearCrmRecords()
{
    return admin("DELETE", "/crm/records").has_value();
}

bool fakePlatformProcess::setCrmCallers(const QJsonObject& table)
{
    return admin("PUT", "/crm/callers", QJsonDocument(table).toJson()).has_value();
}

bool fakePlatformProcess::clearCrmCallers()
{
    return admin("DELETE", "/crm/callers").has_value();
}

QJsonObject fakePlatformProcess::crmState()
{
    return QJsonDocument::fromJson(admin("GET", "/crm").value_or(QByteArray())).object();
}

// Posts to the same admin path as pushEvents(). A single event is a JSON object and a batch is an
// array, so the outer type of the body has to stay as it is in both.
int fakePlatformProcess::pushEvent(const QString& name, const QJsonValue& payload)
{
    return eventCall("/events", QJsonDocument(QJsonObject{{"name", name}, {"payload", payload}}));
}

int fakePlatformProcess::pushEvents(const QJsonArray& events)
{
    return eventCall("/events", QJsonDocument(events));
}

int fakePlatformProcess::pushFrame(const QString& text)
{
    return eventCall("/events/frame", QJsonDocument(QJsonObject{{"text", text}}));
}

// Only the numbers cross the admin interface. However large the message is, the request stays
// small and the time limit of admin() is not spent on uploading it.
int fakePlatformProcess::pushMessageOfSize(qint64 bytes, bool binary, qint64 frameBytes)
{
    const QJsonObject body{{"bytes", bytes}, {"binary", binary}, {"frameBytes", frameBytes}};
    return eventCall("/events/sized", QJsonDocument(body));
}

int fakePlatformProcess::closeEventChannel(int code, const QString& reason)
{
    return eventCall("/events/close", QJsonDocument(QJsonObject{{"code", code}, {"reason", reason}}));
}

int fakePlatformProcess::dropEventConnections()
{
    // The braces make a null document, which turns into an empty byte array, so the request has no
    // body.
    return eventCall("/events/drop", {});
}

int fakePlatformProcess::silenceEventChannel()
{
    return eventCall("/events/silence", {});
}

bool fakePlatformProcess::setHeartbeatInterval(int intervalMs)
{
    const QJsonObject body{{"intervalMs", intervalMs}};
    return admin("PUT", "/events/heartbeat", QJsonDocument(body).toJson()).has_value();
}

QJsonObject fakePlatformProcess::eventChannelState()
{
    return QJsonDocument::fromJson(admin("GET", "/events").value_or(QByteArray())).object();
}

// Keeps "nobody was connected" apart from "the call failed": an answer of {"reached": 0} gives 0,
// while a failed request or an answer without that number gives -1. A test that waits for a
// connection can therefore repeat the call on 0 and give up on -1.
int fakePlatformProcess::eventCall(const QString& path, const QJsonDocument& body)
{
    const std::optional<QByteArray> answer = admin("POST", path, body.toJson(QJsonDocument::Compact));
    return answer ? QJsonDocument::fromJson(*answer)["reached"].toInt(-1) : -1;
}

QString fakePlatformProcess::header(const QJsonObject& request, const QString& name)
{
    // The name is lowered before the lookup, so the recorded keys have to be lower case:
    // "Content-Type" is found under "content-type".
    const QJsonValue value = request["headers"].toObject().value(name.toLower());
    // A header that is present but empty gives an empty string that is not null, so isNull() tells
    // it from an absent one.
    return value.isString() ? value.toString() : QString();
}

// The single way to the admin port. It makes an asynchronous request look synchronous by waiting
// in a local loop until the reply finishes or the time is up. m_error is written on failure only
// and not cleared on success, so errorString() describes the latest failure, which may be older
// than the latest call.
std::optional<QByteArray> fakePlatformProcess::admin(const QByteArray& verb, const QString& path,
                                                     const QByteArray& body)
{
    // The port is 0 until a ready line was read, so a call before start() fails at once with a
    // clear text instead of a connection error after a wait.
    if (!m_adminPort) {
        m_error = QStringLiteral("fakeplatform is not running");
        return std::nullopt;
    }
    // The path is inserted last, so a percent sequence in it is not taken for a placeholder.
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_adminPort).arg(path)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    QNetworkReply* reply = m_network.sendCustomRequest(request, verb, body);
    waitFor(adminTimeoutMs, [reply](QEventLoop& loop) {
        connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    });
    // A reply that is still open after the wait reports no error yet, and its missing or partial
    // body would pass for a success. abort() finishes it with a cancel error, so a timeout takes
    // the failure path below.
    if (!reply->isFinished())
        reply->abort();
    const QByteArray answer = reply->readAll();
    const bool ok = reply->error() == QNetworkReply::NoError;
    if (!ok)
        m_error = QStringLiteral("admin %1 %2: %3 %4").arg(QString::fromLatin1(verb), path, reply->errorString(),
                                                            QString::fromUtf8(answer));
    // The network manager does not delete finished replies by default, so without this they would
    // pile up until this object is destroyed. The deletion waits for the event loop, as the reply
    // may still be delivering its signals.
    reply->deleteLater();
    return ok ? std::optional<QByteArray>(answer) : std::nullopt;
}
