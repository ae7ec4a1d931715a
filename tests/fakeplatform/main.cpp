// The local platform stand-in: serves the platform's REST API from fixtures
// for tests and the local demo. Prints one line when it listens:
//   fakeplatform ready api=<port> admin=<port> base=<path>
#include "tests/fakeplatform/adminserver.h"
#include "tests/fakeplatform/fakeplatform.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>

#include <unistd.h>

namespace {

// Ends the program when the parent's end of standard input closes, so a
// crashed test leaves no stand-in behind.
void quitWhenStdinCloses(QCoreApplication& app)
{
    auto* notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [notifier] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            notifier->setEnabled(false);
            QCoreApplication::quit();
        }
    });
}

int fail(const QString& message)
{
    QTextStream(stderr) << "fakeplatform: " << message << Qt::endl;
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("fakeplatform");

    QCommandLineParser parser;
    parser.setApplicationDescription("Local stand-in for the platform's REST API.");
    parser.addHelpOption();
    const QCommandLineOption apiPort("api-port", "Port of the API (0: a free one).", "port", "0");
    const QCommandLineOption adminPort("admin-port", "Port of the admin interface (0: a free one).", "port", "0");
    const QCommandLineOption fixtures("fixtures", "Fixtures folder.", "dir", FAKEPLATFORM_FIXTURES_DIR);
    const QCommandLineOption basePath("base-path", "Path of the API below the host.", "path", "/v1");
    const QCommandLineOption token("token", "A valid bearer token (repeatable).", "token");
    const QCommandLineOption stdinWatch("exit-with-stdin", "Quit when standard input closes.");
    parser.addOptions({apiPort, adminPort, fixtures, basePath, token, stdinWatch});
    parser.process(app);

    fakePlatform platform(parser.value(fixtures), parser.value(basePath), parser.values(token));
    adminServer admin(&platform);
    QString error;
    if (!platform.reset(&error))
        return fail(error);
    if (!platform.listen(parser.value(apiPort).toUShort(), &error))
        return fail("API port: " + error);
    if (!admin.listen(parser.value(adminPort).toUShort(), &error))
        return fail("admin port: " + error);
    if (parser.isSet(stdinWatch))
        quitWhenStdinCloses(app);

    QTextStream(stdout) << "fakeplatform ready api=" << platform.port() << " admin=" << admin.port()
                        << " base=" << platform.basePath() << Qt::endl;
    return app.exec();
}
