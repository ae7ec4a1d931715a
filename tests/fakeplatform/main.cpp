// The local platform stand-in: serves the platform's REST API from fixtures
// and its event channel for tests and the local demo. Prints one line when it listens:
//   fakeplatform ready api=<port> admin=<port> base=<path> events=<port> events-url=<url>
#include "tests/fakeplatform/adminserver.h"
#include "tests/fakeplatform/callroutes.h"
#include "tests/fakeplatform/chatroutes.h"
#include "tests/fakeplatform/demoassistantkey.h"
#include "tests/fakeplatform/directoryroutes.h"
#include "tests/fakeplatform/eventchannel.h"
#include "tests/fakeplatform/fakeplatform.h"
#include "tests/fakeplatform/historyroutes.h"
#include "tests/fakeplatform/provisioningroute.h"
#include "tests/fakeplatform/queuecallbridge.h"
#include "tests/fakeplatform/queueroutes.h"
#include "tests/fakeplatform/queuetraffic.h"
#include "tests/fakeplatform/routingroutes.h"
#include "tests/fakeplatform/smsroutes.h"
#include "tests/fakeplatform/voicemailroutes.h"
#include "tests/fakeplatform/webchatroutes.h"
#include "tests/fakeplatform/webchatvisitor.h"
#include "tests/support/stdinwatch.h"
#include "tests/support/testcertificates.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QJsonObject>
#include <QTextStream>
#include <QUuid>

namespace {

// The SIP server that the provisioning names instead of the fixture's: the
// options given, and the password from the environment, where other users
// of the machine cannot read it as they can a command line.
QJsonObject sipServer(const QCommandLineParser& parser, const QList<QPair<QCommandLineOption, QString>>& keys)
{
    // Only options that were given enter the object, so a key left out here keeps the fixture's
    // value. With no option and no password the object is empty and replaces nothing.
    QJsonObject server;
    for (const auto& [option, key] : keys) {
        // The port goes in as a JSON number, the other values as strings: "--sip-port 5061
        // --sip-transport tls" gives {"port": 5061, "transport": "tls"}.
        if (parser.isSet(option))
            server.insert(key, key == "port" ? QJsonValue(parser.value(option).toInt()) : parser.value(option));
    }
    const QString password = qEnvironmentVariable("FAKEPLATFORM_SIP_PASSWORD");
    if (!password.isEmpty())
        server.insert("password", password);
    return server;
}

// Returns the exit code 1, so that main can end with "return fail(...)" on a start-up error. The
// message goes to stderr, which keeps stdout for the ready line.
int fail(const QString& message)
{
    QTextStream(stderr) << "fakeplatform: " << message << Qt::endl;
    return 1;
}

// The assistant's key and model for the provisioning, when the demo gave the
// program's scrambled passphrase and scrambler key: the key of FAKEPLATFORM_AI_KEY
// (a random one without it) and the model of FAKEPLATFORM_AI_MODEL. All come
// from the environment, which other users cannot read.
bool setUpAssistant(provisioningRoute* provisioning, QString* error)
{
    const QByteArray scrambled = qgetenv("ZUV_SCRAMBLED_PASSPHRASE");
    const QByteArray scramblerKey = qgetenv("ZUV_SCRAMBLER_KEY");
    // With neither variable set the provisioning carries no assistant, and that counts as success.
    // With just one of them set the call goes on, and demoAssistantKey::passphrase decides whether
    // that is enough.
    if (scrambled.isEmpty() && scramblerKey.isEmpty())
        return true;
    const std::optional<QString> passphrase = demoAssistantKey::passphrase(scrambled, scramblerKey, error);
    if (!passphrase)
        return false;
    QString key = qEnvironmentVariable("FAKEPLATFORM_AI_KEY");
    // The random key is "demo-" followed by 32 hex digits, a new one on each start.
    if (key.isEmpty())
        key = "demo-" + QUuid::createUuid().toString(QUuid::Id128);
    // The provisioning gets only the encrypted form, made with the passphrase recovered above; the
    // plain key stays in this function.
    provisioning->setAssistant(demoAssistantKey::encrypted(*passphrase, key),
                               qEnvironmentVariable("FAKEPLATFORM_AI_MODEL", "gpt-5.4-mini"));
    return true;
}

// "users,contacts"; the own user is the first user, so there is at least one.
std::optional<demoCompany::size> parseCompanySize(const QString& text)
{
    // "3,0" gives three users and no contacts. "5" and "1,2,3" fail on the number of parts, "3,x"
    // on the conversion and "0,10" on the lower bound for users.
    const QStringList parts = text.split(',');
    if (parts.size() != 2)
        return std::nullopt;
    bool usersOk = false;
    bool contactsOk = false;
    // Both conversions have written their flags by the end of this statement, so the check below
    // covers text that is not a number as well as numbers out of range.
    const demoCompany::size counts{parts[0].toInt(&usersOk), parts[1].toInt(&contactsOk)};
    if (!usersOk || !contactsOk || counts.users < 1 || counts.contacts < 0)
        return std::nullopt;
    return counts;
}

} // namespace

// Works in a fixed order: read and check the options, build the platform, the event channel and
// the admin server, connect them, reset the platform, open the three ports, print the ready line
// and enter the event loop. Each failure on the way ends the process with exit code 1 before the
// ready line, so whoever waits for that line never sees it from a half-started process.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("fakeplatform");

    QCommandLineParser parser;
    parser.setApplicationDescription("Local stand-in for the platform's REST API and event channel.");
    parser.addHelpOption();
    const QCommandLineOption apiPort("api-port", "Port of the API (0: a free one).", "port", "0");
    const QCommandLineOption adminPort("admin-port", "Port of the admin interface (0: a free one).", "port", "0");
    const QCommandLineOption fixtures("fixtures", "Fixtures folder.", "dir", FAKEPLATFORM_FIXTURES_DIR);
    const QCommandLineOption basePath("base-path", "Path of the API below the host.", "path", "/v1");
    const QCommandLineOption token("token", "A valid bearer token (repeatable).", "token");
    const QCommandLineOption stdinWatch("exit-with-stdin", "Quit when standard input closes.");
    const QCommandLineOption eventsPort("events-port", "Port of the event channel (0: a free one).", "port", "0");
    const QCommandLineOption eventsPath("events-path", "Path of the event channel below the host.", "path", "");
    const QCommandLineOption heartbeat("heartbeat-ms", "Event channel heartbeat interval (0: none).", "ms", "25000");
    const QCommandLineOption eventsCert("events-cert", "PEM certificate chain: the event channel speaks wss.", "file");
    const QCommandLineOption eventsKey("events-key", "PEM private key of --events-cert.", "file");
    const QCommandLineOption sipHost("sip-host", "SIP server the provisioning names.", "host");
    const QCommandLineOption sipPort("sip-port", "Its port.", "port");
    const QCommandLineOption sipTransport("sip-transport", "Its transport (udp, tcp, tls).", "transport");
    const QCommandLineOption sipUser("sip-user", "The softphone's SIP user (password: FAKEPLATFORM_SIP_PASSWORD).",
                                     "user");
    const QCommandLineOption companySize("company-size", "Users and contacts of the demo company.", "users,contacts",
                                         "2000,5000");
    const QCommandLineOption queueGenerator("queue-generator",
                                            "New callers arrive at the demo queues as the wall clock runs.");
    const QCommandLineOption queueCallCommand(
        "queue-call-command", "Program that rings the softphone for a picked-up queue caller (scripts/demo-call).",
        "program");
    const QCommandLineOption webchatVisitorOption(
        "webchat-visitor", "Website visitors open web chats, write and leave as the wall clock runs.");
    parser.addOptions({apiPort, adminPort, fixtures, basePath, token, stdinWatch, eventsPort, eventsPath, heartbeat,
                       eventsCert, eventsKey, sipHost, sipPort, sipTransport, sipUser, companySize, queueGenerator,
                       queueCallCommand, webchatVisitorOption});
    // process() ends the program itself for --help and for an unknown option, so the code below
    // sees only arguments that the parser accepted.
    parser.process(app);
    // toUShort() gives 0 for text that is no number and for values above 65535, such as 70000, so
    // one comparison refuses both along with a literal 0. Without the option the check is skipped
    // and the fixture's port stays.
    if (parser.isSet(sipPort) && parser.value(sipPort).toUShort() == 0)
        return fail("--sip-port needs a port number");
    const std::optional<demoCompany::size> counts = parseCompanySize(parser.value(companySize));
    if (!counts)
        return fail("--company-size needs two numbers, users (at least 1) and contacts: \"2000,5000\"");

    QString error;
    // The TLS settings start out empty and are filled in below only when --events-cert is given.
    eventChannel::options channelOptions{parser.value(eventsPath), parser.value(heartbeat).toInt(), {}};
    // The && keeps the certificate files from being read unless --events-cert is set; a
    // certificate or key that cannot be used stops the start.
    if (parser.isSet(eventsCert)
        && !testCertificates::serverConfiguration(parser.value(eventsCert), parser.value(eventsKey),
                                                  &channelOptions.tls, &error))
        return fail("event channel TLS: " + error);
    // The platform, the event channel and the admin server are locals of main, and the functions
    // passed below refer to them by reference. That holds because app.exec() runs inside main,
    // while they all still exist.
    fakePlatform platform(parser.value(fixtures), parser.value(basePath), parser.values(token));
    platform.provisioning()->setSipServer(sipServer(
        parser, {{sipHost, "hostname"}, {sipPort, "port"}, {sipTransport, "transport"}, {sipUser, "username"}}));
    if (!setUpAssistant(platform.provisioning(), &error))
        return fail(error);
    // The event channel asks the platform about a token each time, so both accept the same tokens
    // and no second list has to be kept in step.
    eventChannel events([&platform](const QString& value) { return platform.hasToken(value); }, channelOptions);
    adminServer admin(&platform, &events);
    // Call events are meant for one user: they go to connections whose token belongs to that user.
    // An empty user name matches every token, so such events reach all connections.
    platform.calls()->setPush([&platform, &events](const QString& user, const QJsonArray& pushed) {
        return events.pushEvents(pushed, [&platform, &user](const QString& held) {
            return user.isEmpty() || platform.userOf(held) == user;
        });
    });
    // The directory chooses the receivers itself and passes its own test on the token, as do the
    // chats and the routes that share pushToTokens below.
    platform.directory()->setPush(
        [&events](const QJsonArray& pushed, const std::function<bool(const QString&)>& toToken) {
            return events.pushEvents(pushed, toToken);
        });
    platform.directory()->setCompanySize(*counts);
    // Queue events are pushed without a test on the token, unlike the call events above.
    platform.queues()->setPush([&events](const QJsonArray& pushed) { return events.pushEvents(pushed); });
    platform.queueCalls()->setCommand(parser.value(queueCallCommand));
    platform.queues()->traffic()->startWith(parser.isSet(queueGenerator));
    platform.webchats()->setPush([&events](const QJsonArray& pushed) { return events.pushEvents(pushed); });
    platform.webchats()->visitor()->startWith(parser.isSet(webchatVisitorOption));
    platform.chats()->setPush(
        [&events](const QJsonArray& pushed, const std::function<bool(const QString&)>& toToken) {
            return events.pushEvents(pushed, toToken);
        });
    const auto pushToTokens = [&events](const QJsonArray& pushed, const std::function<bool(const QString&)>& toToken) {
        return events.pushEvents(pushed, toToken);
    };
    platform.voicemail()->setPush(pushToTokens);
    platform.sms()->setPush(pushToTokens);
    platform.history()->setPush(pushToTokens);
    platform.routing()->setPush(pushToTokens);
    // Company size, push functions and generators are set before this reset and before the first
    // port opens, so no request can meet routes that are only partly connected.
    if (!platform.reset(&error))
        return fail(error);
    // A port of 0 lets the system choose a free one, which is why the ready line prints port() and
    // not the option's value.
    if (!platform.listen(parser.value(apiPort).toUShort(), &error))
        return fail("API port: " + error);
    if (!admin.listen(parser.value(adminPort).toUShort(), &error))
        return fail("admin port: " + error);
    if (!events.listen(parser.value(eventsPort).toUShort(), &error))
        return fail("event channel port: " + error);
    if (parser.isSet(stdinWatch))
        quitWhenStdinCloses(app);

    // Printed only after all three ports listen, so a reader may connect as soon as the line
    // arrives. Qt::endl also flushes; without that the line could stay in the buffer when stdout
    // is a pipe.
    QTextStream(stdout) << "fakeplatform ready api=" << platform.port() << " admin=" << admin.port()
                        << " base=" << platform.basePath() << " events=" << events.port()
                        << " events-url=" << events.url() << Qt::endl;
    return app.exec();
}
