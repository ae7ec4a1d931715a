// The chat tools as a model or an outside client calls them: the selected
// room, a room's messages from the platform stand-in with their authors
// looked up in the directory, and the three functions the AI instance
// answers through a loopback model service. A chatId names one of the
// user's rooms or nothing is asked; a failure is never reported as done;
// an answer reaches only the call that asked for it.
#include "ai/ai.h"
#include "ai/llmclient.h"
#include "ai/tools/chattools.h"
#include "backend/restapimanager.h"
#include "base/aes.h"
#include "base/buildkeys.h"
#include "base/xorscramble.h"
#include "messaging/chat.h"
#include "tests/ai/modelserver.h"
#include "tests/aitools/toolcall.h"
#include "tests/fakeplatform/fakeplatformprocess.h"
#include "tests/messaging/testmessagingcontext.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// The exact query string a fetch must carry. It is compared whole, so a changed page size,
// direction or even parameter order fails fetchMessages, and nothing from a chatId can slip into
// it unnoticed.
const QString fetchQuery = QStringLiteral("limit=50&order=DESC&limit_from=0");

// Builds the reply body the AI client reads its text from: a completed response whose one output
// item is a message with one output_text part. Scripted replies take the object as it is; parked
// ones are serialised by the test.
QJsonObject modelAnswer(const QString& text)
{
    const QJsonObject part{{"type", "output_text"}, {"text", text}};
    return {{"status", "completed"},
            {"output", QJsonArray{QJsonObject{{"type", "message"}, {"content", QJsonArray{part}}}}}};
}

// The parameters are JSON values instead of strings and a bool so that rows can pass wrong types,
// such as the text "true" for isOwnUser.
QJsonObject message(const QJsonValue& text, const QJsonValue& userName, const QJsonValue& isOwnUser)
{
    return {{"text", text}, {"userName", userName}, {"isOwnUser", isOwnUser}};
}

// The provisioned key as the platform sends it, under the tests' passphrase.
QString provisionedKey()
{
    // Scrambling is an XOR, so applying it to the scrambled form gives the passphrase back.
    // initTestCase sets the scrambler variables before the first call, which is why the AI
    // instance can decrypt the key made here.
    const QString passphrase = QString::fromUtf8(zuv::xorScramble(zuv::buildKeys::scrambledPassphrase()));
    return zuv::aes(passphrase).encrypt("sk-test");
}

using toolSet = std::vector<std::unique_ptr<zuv::llmTool>>;

// The chat tools over the context, owned by the caller.
toolSet chatToolsOver(const zuv::chatToolContext& context)
{
    toolSet tools;
    // make() hands out raw pointers. Each goes into a unique_ptr at once, so the set deletes its
    // tools when it goes out of scope, which matters for the short-lived sets built inside single
    // tests.
    for (zuv::llmTool* made : zuv::chatTools::make(context))
        tools.emplace_back(made);
    return tools;
}

} // namespace

// One set of tools is built in initTestCase and shared, over a messaging context, a REST manager
// and an AI instance that live as long as the fixture. init() resets what a test may have changed;
// rooms, contacts and platform replies stay. Members are destroyed in reverse order, so the tools
// go before the objects their context points to: keep m_tools last.
class tst_chattools : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // Qt Test runs this before each test function and each data row, so a row starts with no
    // recorded requests and can count its own.
    void init();
    void offeredInOrder();
    void selectedChat();
    void fetchMessages_data();
    void fetchMessages();
    void refusedFetch();
    void aiFunctions_data();
    void aiFunctions();
    void withoutLanguageModel();
    void answersReachOnlyTheirCall();
    void modelFailureReachesTheCaller();
    void reprovisioningEndsTheWait();

private:
    zuv::llmTool& tool(const QString& name);
    QSharedPointer<zuv::chat> addRoom(const QString& id, const QString& name);

    fakePlatformProcess m_platform;
    std::unique_ptr<zuv::restAPIManager> m_rest;
    testMessagingContext m_messaging;
    // A request that finds no scripted answer is held, or parked, until the test answers it. That
    // lets a test decide when replies arrive and in which order.
    modelServer m_model;
    std::unique_ptr<zuv::ai> m_assistant;
    toolSet m_tools;
};

// Runs once before the first test. The order matters: the platform must be up before its URL can
// be published, the environment is set before the manager and the AI instance are constructed, and
// the tools come last because they need pointers to both.
void tst_chattools::initTestCase()
{
    QVERIFY2(m_platform.start(), qPrintable(m_platform.errorString()));
    qputenv("ZUV_API_URL", m_platform.apiUrl().toUtf8());
    qputenv("ZUV_OPENAI_API_URL", m_model.url("/v1").toUtf8());
    qputenv("ZUV_SCRAMBLER_KEY", "TestsOwnKey01234");
    // The variable carries the scrambled form as hex, so 64 bytes become 128 digits and no byte
    // value can upset the environment string.
    qputenv("ZUV_SCRAMBLED_PASSPHRASE",
            QByteArray("tests' own passphrase, sixty-four bytes long, for the test only!").toHex());
    m_rest = std::make_unique<zuv::restAPIManager>();
    m_rest->setAccessToken(fakePlatformProcess::defaultToken);
    m_messaging.setRest(m_rest.get());
    m_assistant = std::make_unique<zuv::ai>();
    m_assistant->setupClient(provisionedKey(), "m");
    // Checked here because an instance that could not use its key would make the later model tests
    // fail with dispatch errors that hide the cause.
    QVERIFY(m_assistant->ready());

    // The own user has number 7, so the message with pbx_user_id 7 must come back with isOwnUser
    // true and the full name "Ada Lind".
    m_messaging.setOwnUserEntry(m_messaging.addContact("7_user", "7", "Ada", "Lind"));
    m_messaging.addContact("8_user", "8", "Bo");
    // Number 9 belongs to an entry whose id ends in _contact instead of _user. The message from
    // "9" must therefore get an empty userName, not this entry's name.
    m_messaging.addContact("9_contact", "9", "Not", "A user");
    addRoom("r1", "Team");
    // The space and the slash have to be percent-encoded to stay one path segment. No reply is set
    // for this room, so its fetch ends in a not-found error.
    addRoom("a b/c", "Odd id");
    addRoom("unreadable", "Odd reply");
    addRoom("busy", "Many messages");
    // The author is given once as a number and otherwise as text, and both forms must be matched.
    // The last two entries lack an author or are no object at all; they still yield rows with
    // empty fields, so five entries in give five out.
    const QJsonArray received{QJsonObject{{"pbx_user_id", 7}, {"message", "mine"}, {"id", "m3"}},
                              QJsonObject{{"pbx_user_id", "8"}, {"message", "yours"}},
                              QJsonObject{{"pbx_user_id", "9"}, {"message", "a contact's id is no user's"}},
                              QJsonObject{{"message", "no author"}}, "not an object"};
    QVERIFY(m_platform.setReply("GET", "/chat/room/r1/messages", {{"json", QJsonObject{{"messages", received}}}}));
    QVERIFY(m_platform.setReply("GET", "/chat/room/unreadable/messages",
                                {{"json", QJsonObject{{"messages", "not a list"}}}}));
    // Ten more than the 50 a fetch asks for. Each text is its own index, so refusedFetch can tell
    // which end was cut off.
    QJsonArray many;
    for (int i = 0; i < 60; ++i)
        many.append(QJsonObject{{"pbx_user_id", "8"}, {"message", QString::number(i)}});
    QVERIFY(m_platform.setReply("GET", "/chat/room/busy/messages", {{"json", QJsonObject{{"messages", many}}}}));

    m_tools = chatToolsOver({.messaging = &m_messaging, .rest = m_rest.get(), .assistant = m_assistant.get()});
}

void tst_chattools::init()
{
    // Without this the 500 that refusedFetch sets for r1 would outlast that test. The replies set
    // in initTestCase survive the call, and fetchMessages relies on that.
    QVERIFY(m_platform.clearFailures());
    QVERIFY(m_platform.clearRequests());
    m_model.clearScript();
    m_model.requests.clear();
    m_messaging.setSelectedChat({});
}

// Looks a shared tool up by the name a model would use. The reference points into m_tools and
// stays valid as long as the fixture does.
zuv::llmTool& tst_chattools::tool(const QString& name)
{
    for (const auto& each : m_tools) {
        if (each->name() == name)
            return *each;
    }
    // qFatal ends the run and does not return, so no value is needed after it and a misspelt name
    // cannot pass as a failed call.
    qFatal("no tool %s", qPrintable(name));
}

// Makes a room on the shared context and puts it in the chat list, which is where a chatId has to
// be found before anything is requested.
QSharedPointer<zuv::chat> tst_chattools::addRoom(const QString& id, const QString& name)
{
    auto room = QSharedPointer<zuv::chat>::create(m_messaging);
    room->setId(id);
    room->setName(name);
    m_messaging.chatList.append(room);
    return room;
}

// The order is more than cosmetic here: selectedChat takes front(), refusedFetch at(1) and
// withoutLanguageModel at(2) to at(4) from sets of their own. A reordering in make() has to be
// followed there.
void tst_chattools::offeredInOrder()
{
    QStringList names;
    for (const auto& each : m_tools)
        names << each->name();
    QCOMPARE(names, (QStringList{"chat_selectedChat", "chat_fetchMessages", "chat_answerHints", "chat_translation",
                                 "detect_language"}));
    for (const auto& each : m_tools)
        QVERIFY2(!each->requiresConfirmation(), qPrintable(each->name()));
}

void tst_chattools::selectedChat()
{
    zuv::llmTool& selected = tool("chat_selectedChat");
    // The text is read without waiting, so this tool must answer during the call itself. No
    // selection gives an empty object, not an error.
    QCOMPARE(toolCall(selected, {}).text(), "{}");
    m_messaging.setSelectedChat(m_messaging.chatList.getById("r1"));
    // An argument the tool does not know is ignored and does not make the call fail.
    const toolCall made(selected, {{"unexpected", 1}});
    QCOMPARE(made.answers(), 1);
    QCOMPARE(made.json().object(), (QJsonObject{{"chatId", "r1"}, {"name", "Team"}}));

    // Without the chat rooms there is no selection: the same empty answer.
    QCOMPARE(toolCall(*chatToolsOver({}).front(), {}).text(), "{}");
}

void tst_chattools::fetchMessages_data()
{
    QTest::addColumn<QJsonObject>("arguments");
    // The result, or the failure.
    QTest::addColumn<QString>("answer");
    // The path the platform saw; empty: nothing reached it.
    QTest::addColumn<QString>("path");

    const QString missing = QStringLiteral("Missing required argument 'chatId'");
    const QString notTheUsers = QStringLiteral("The chatId names none of the user's chats; use the chat_selectedChat "
                                               "tool to obtain the currently active chatId");

    // The expected text is compact JSON with keys in alphabetical order, because QJsonObject keeps
    // its keys sorted. The rows follow the order in which the platform sent the messages.
    QTest::newRow("authors looked up") << QJsonObject{{"chatId", "r1"}}
                                       << R"([{"isOwnUser":true,"text":"mine","userName":"Ada Lind"},)"
                                          R"({"isOwnUser":false,"text":"yours","userName":"Bo"},)"
                                          R"({"isOwnUser":false,"text":"a contact's id is no user's","userName":""},)"
                                          R"({"isOwnUser":false,"text":"no author","userName":""},)"
                                          R"({"isOwnUser":false,"text":"","userName":""}])"
                                       << "/v1/chat/room/r1/messages";
    // The id names a known room, so the request goes out, with the space as %20 and the slash as
    // %2F. Error 203 is Qt's ContentNotFoundError, the code of a 404.
    QTest::newRow("an id that is no segment") << QJsonObject{{"chatId", "a b/c"}}
                                              << "Failed to fetch chat messages (error 203)"
                                              << "/v1/chat/room/a%20b%2Fc/messages";
    // A successful reply whose "messages" is not an array counts as no messages, so the call
    // succeeds with an empty list.
    QTest::newRow("reply without a list") << QJsonObject{{"chatId", "unreadable"}} << "[]"
                                          << "/v1/chat/room/unreadable/messages";
    QTest::newRow("missing") << QJsonObject{} << missing << "";
    QTest::newRow("empty") << QJsonObject{{"chatId", ""}} << missing << "";
    // A number is not converted to text: it counts as a missing argument, just like the empty
    // string above.
    QTest::newRow("a number") << QJsonObject{{"chatId", 1}} << missing << "";
    QTest::newRow("an array") << QJsonObject{{"chatId", QJsonArray{"r1"}}} << missing << "";
    // Ids are compared exactly. Trimming " r1" would find the room, and the row would then see a
    // request it does not expect.
    QTest::newRow("not trimmed") << QJsonObject{{"chatId", " r1"}} << notTheUsers << "";
    QTest::newRow("someone else's room") << QJsonObject{{"chatId", "r2"}} << notTheUsers << "";
    // This id and the next would change the path or the query if they were pasted into a URL. They
    // match no room, so they are refused before a request is built.
    QTest::newRow("climbing out") << QJsonObject{{"chatId", "r1/../../user/8"}} << notTheUsers << "";
    QTest::newRow("a query of its own") << QJsonObject{{"chatId", "r1/messages?limit=100000#"}} << notTheUsers << "";
}

// Each row checks both ends: what the caller gets, and what the platform recorded. A refused
// argument must leave the platform's list empty, not merely produce the right message.
void tst_chattools::fetchMessages()
{
    QFETCH(QJsonObject, arguments);
    QFETCH(QString, answer);
    QFETCH(QString, path);

    toolCall made(tool("chat_fetchMessages"), arguments);
    QVERIFY(made.awaited());
    QCOMPARE(made.answers(), 1);
    QCOMPARE(made.text(), answer);
    const QJsonArray seen = m_platform.requests();
    QCOMPARE(seen.size(), path.isEmpty() ? 0 : 1);
    if (path.isEmpty())
        return;
    QCOMPARE(seen.at(0)["method"].toString(), "GET");
    QCOMPARE(seen.at(0)["path"].toString(), path);
    QCOMPARE(seen.at(0)["query"].toString(), fetchQuery);
}

void tst_chattools::refusedFetch()
{
    // A platform that sends more than was asked for: only the newest 50 are read.
    toolCall many(tool("chat_fetchMessages"), {{"chatId", "busy"}});
    QVERIFY(many.awaited());
    const QJsonArray read = many.json().array();
    // Of 60 messages, texts "0" to "49" are kept and "50" to "59" dropped. The request asks for
    // descending order, so the front of the list is the newest part.
    QCOMPARE(read.size(), 50);
    QCOMPARE(read.first()["text"].toString(), "0");
    QCOMPARE(read.last()["text"].toString(), "49");

    // A refusal is the call's failure, never an empty list.
    QVERIFY(m_platform.setFailure("GET", "/chat/room/r1/messages", 500));
    toolCall refused(tool("chat_fetchMessages"), {{"chatId", "r1"}});
    QVERIFY(refused.awaited());
    QCOMPARE(refused.answers(), 1);
    // The number behind the prefix is left open: the test cares that the call failed and that the
    // text says so, not which network error Qt reported.
    QVERIFY2(!refused.succeeded() && refused.text().startsWith("Failed to fetch chat messages (error "),
             qPrintable(refused.text()));

    // Without a REST manager nothing is sent, and the call says so.
    const toolSet unsent = chatToolsOver({.messaging = &m_messaging});
    // Index 1 is chat_fetchMessages. The room is valid, so the failure can come only from the
    // absent manager, and it is there without waiting.
    QCOMPARE(toolCall(*unsent.at(1), {{"chatId", "r1"}}).text(), "Failed to fetch chat messages (not sent)");
}

void tst_chattools::aiFunctions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QJsonObject>("arguments");
    // What the model is asked; empty: nothing reaches it.
    QTest::addColumn<QString>("asked");
    // The model's answer, passed on unchanged, or the failure.
    QTest::addColumn<QString>("answer");

    const QString hints = QStringLiteral("chat_answerHints");
    const QString notArray = QStringLiteral("Missing or invalid required argument 'messages' (expected array)");
    const QString notObject =
        QStringLiteral("Each item of 'messages' must be an object with { text, userName, isOwnUser }");
    const QString lacking = QStringLiteral("Each message must have 'text', 'userName' and 'isOwnUser' fields");
    // Messages go to the model one per line in the order given, without re-sorting. The speaker's
    // name is in brackets, followed by (you) or (other) according to isOwnUser.
    QTest::newRow("hints: newest first")
        << hints
        << QJsonObject{{"messages", QJsonArray{message("See you at 3?", "Bo", false), message("Hi", "Ada Lind", true)}}}
        << "[Bo] (other): See you at 3?\n[Ada Lind] (you): Hi" << "Yes, see you then!";
    // The text "true" is not the boolean true, so the speaker counts as other, and an empty name
    // is accepted. The %1 must arrive literally, which filling the line by repeated QString::arg
    // calls could spoil.
    QTest::newRow("hints: lenient values") << hints
                                           << QJsonObject{{"messages", QJsonArray{message("x %1", "", "true")}},
                                                          {"extra", 1}}
                                           << "[] (other): x %1" << "Sure.";
    QTest::newRow("hints: missing") << hints << QJsonObject{} << "" << notArray;
    QTest::newRow("hints: a text") << hints << QJsonObject{{"messages", "Hi"}} << "" << notArray;
    QTest::newRow("hints: an object") << hints << QJsonObject{{"messages", message("a", "b", true)}} << "" << notArray;
    QTest::newRow("hints: none") << hints << QJsonObject{{"messages", QJsonArray{}}} << ""
                                 << "Argument 'messages' must contain at least one message";
    // A valid first message does not help: the whole array is checked before anything is sent.
    QTest::newRow("hints: a number among them")
        << hints << QJsonObject{{"messages", QJsonArray{message("a", "b", false), 5}}} << "" << notObject;
    // Items are checked in order. The first lacks isOwnUser and the second is a number, so the
    // failure is about the missing field.
    QTest::newRow("hints: the first bad one decides")
        << hints << QJsonObject{{"messages", QJsonArray{QJsonObject{{"text", "a"}, {"userName", "b"}}, 5}}} << ""
        << lacking;

    const QString translation = QStringLiteral("chat_translation");
    const QString notDispatched =
        QStringLiteral("Failed to dispatch translation request (LLM client not configured or nothing to translate)");
    QTest::newRow("translation: from a language")
        << translation << QJsonObject{{"targetLanguage", "sv"}, {"sourceText", "Hello"}, {"sourceLanguage", "en"}}
        << "Hello" << "Hej";
    // The surrounding spaces reach the model: the source text is passed on untrimmed.
    QTest::newRow("translation: detected source") << translation
                                                  << QJsonObject{{"targetLanguage", "sv"}, {"sourceText", " Hello "}}
                                                  << " Hello " << "Hej";
    // Language codes are compared without regard to case, so "SV" to "sv" is nothing to translate.
    // The call fails instead of returning the source text.
    QTest::newRow("translation: same language") << translation
                                                << QJsonObject{{"targetLanguage", "sv"}, {"sourceText", "Hej"},
                                                               {"sourceLanguage", "SV"}}
                                                << "" << notDispatched;
    QTest::newRow("translation: no target") << translation << QJsonObject{{"sourceText", "Hello"}} << ""
                                            << "Missing or empty required argument 'targetLanguage'";
    QTest::newRow("translation: target a number") << translation
                                                  << QJsonObject{{"targetLanguage", 46}, {"sourceText", "Hello"}}
                                                  << "" << "Missing or empty required argument 'targetLanguage'";
    QTest::newRow("translation: no text") << translation << QJsonObject{{"targetLanguage", "sv"}, {"sourceText", ""}}
                                          << "" << "Missing or empty required argument 'sourceText'";

    const QString detect = QStringLiteral("detect_language");
    QTest::newRow("detect") << detect << QJsonObject{{"text", "Hej då"}} << "Hej då" << "sv";
    QTest::newRow("detect: missing") << detect << QJsonObject{} << ""
                                     << "Missing or empty required argument 'text'";
    QTest::newRow("detect: a boolean") << detect << QJsonObject{{"text", true}} << ""
                                       << "Missing or empty required argument 'text'";
}

// An empty "asked" means two things at once: no request may reach the model, and the call must
// fail. Otherwise the answer is scripted first and must come back unchanged.
void tst_chattools::aiFunctions()
{
    QFETCH(QString, name);
    QFETCH(QJsonObject, arguments);
    QFETCH(QString, asked);
    QFETCH(QString, answer);

    if (!asked.isEmpty())
        m_model.scriptJson(modelAnswer(answer));
    toolCall made(tool(name), arguments);
    QVERIFY(made.awaited());
    QCOMPARE(made.answers(), 1);
    QCOMPARE(made.succeeded(), !asked.isEmpty());
    QCOMPARE(made.text(), answer);
    QCOMPARE(m_model.requests.size(), asked.isEmpty() ? 0 : 1);
    if (!asked.isEmpty())
        QCOMPARE(m_model.requests.first().json().value("input").toString(), asked);
}

void tst_chattools::withoutLanguageModel()
{
    // Listed in the order of the tools at indexes 2, 3 and 4, since the loop pairs them by
    // position. The arguments are valid, so the missing client is the sole reason to fail.
    const QList<std::pair<QJsonObject, QString>> calls{
        {{{"messages", QJsonArray{message("Hi", "Bo", false)}}},
         "Failed to dispatch reply suggestion request (LLM client not configured)"},
        {{{"targetLanguage", "sv"}, {"sourceText", "Hello"}},
         "Failed to dispatch translation request (LLM client not configured or nothing to translate)"},
        {{{"text", "Hello"}},
         "Failed to dispatch language-detection request (LLM client not configured or nothing to detect)"}};
    zuv::ai unprovisioned;
    // Covers an instance that was never set up and no instance at all; both must give the same
    // failure. The cast is needed because a braced list must deduce to one element type.
    for (zuv::ai* assistant : {&unprovisioned, static_cast<zuv::ai*>(nullptr)}) {
        const toolSet tools = chatToolsOver({.messaging = &m_messaging, .assistant = assistant});
        for (qsizetype i = 0; i < calls.size(); ++i) {
            const toolCall made(*tools.at(2 + i), calls.at(i).first);
            QCOMPARE(made.answers(), 1);
            QCOMPARE(made.text(), calls.at(i).second);
        }
    }
    QCOMPARE(m_model.requests.size(), 0);
}

void tst_chattools::answersReachOnlyTheirCall()
{
    // Another caller's translation is asked first and answered first.
    QSignalSpy translated(m_assistant.get(), &zuv::ai::translateFinished);
    const QString foreign = m_assistant->translate("Guten Tag", "sv");
    // Waits until the service holds this request before the next one is made. Otherwise the
    // arrival order, and with it the meaning of each answerParked call, would be left to chance.
    QTRY_COMPARE(m_model.parkedCount(), 1);
    // One at a time, so that the service holds them in this order.
    toolCall waiting(tool("chat_translation"), {{"targetLanguage", "sv"}, {"sourceText", "Good day"}});
    QTRY_COMPARE(m_model.parkedCount(), 2);
    toolCall detecting(tool("detect_language"), {{"text", "Good day"}});
    QTRY_COMPARE(m_model.parkedCount(), 3);

    // answerParked replies to the request held longest, here the foreign one. Its finished signal
    // comes from the instance the tools share, so chat_translation has to tell by the request id
    // that this answer is not its own.
    QVERIFY(m_model.answerParked({200, QJsonDocument(modelAnswer("God dag (foreign)")).toJson()}));
    QTRY_COMPARE(translated.count(), 1);
    QCOMPARE(translated.first().first().toString(), foreign);
    QCOMPARE(waiting.answers(), 0);
    QCOMPARE(detecting.answers(), 0);

    QVERIFY(m_model.answerParked({200, QJsonDocument(modelAnswer("God dag")).toJson()}));
    QVERIFY(waiting.awaited());
    QVERIFY(m_model.answerParked({200, QJsonDocument(modelAnswer("en")).toJson()}));
    QVERIFY(detecting.awaited());
    QCOMPARE(waiting.text(), "God dag");
    QCOMPARE(detecting.text(), "en");
    // Counted once all three replies are in, so a tool that also reacted to another call's answer
    // would show up as a second answer.
    QCOMPARE(waiting.answers(), 1);
    QCOMPARE(detecting.answers(), 1);
}

void tst_chattools::modelFailureReachesTheCaller()
{
    // An error status instead of a scripted answer: the status must appear in the text the caller
    // gets.
    m_model.script({503, "{}"});
    toolCall made(tool("chat_answerHints"), {{"messages", QJsonArray{message("Hi", "Bo", false)}}});
    QVERIFY(made.awaited());
    QCOMPARE(made.answers(), 1);
    QVERIFY(!made.succeeded());
    QCOMPARE(made.text(), "The model service answered with an error (503)");
}

// A new client ends what the old one had outstanding: the waiting call
// fails instead of staying open for good.
void tst_chattools::reprovisioningEndsTheWait()
{
    // Nothing is scripted, so the service holds the request and the call stays open until the
    // client is replaced.
    toolCall waiting(tool("detect_language"), {{"text", "Hej"}});
    QTRY_COMPARE(m_model.parkedCount(), 1);
    m_assistant->setupClient(provisionedKey(), "m");
    QVERIFY(waiting.awaited());
    QCOMPARE(waiting.answers(), 1);
    QVERIFY(!waiting.succeeded());
    QCOMPARE(waiting.text(), QString::fromLatin1(zuv::ai::reprovisionedError));

    // The instance must still work after the change: a new call goes through the new client and
    // gets its answer.
    m_model.scriptJson(modelAnswer("sv"));
    toolCall again(tool("detect_language"), {{"text", "Hej"}});
    QVERIFY(again.awaited());
    QCOMPARE(again.text(), "sv");
}

// The tests need an event loop for network traffic and timed waits but no windows, so this main
// creates a QCoreApplication. The moc include below is required because the Q_OBJECT class is
// defined in this source file.
QTEST_GUILESS_MAIN(tst_chattools)
#include "tst_chattools.moc"
