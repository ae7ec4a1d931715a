// simheadset: simulated Poly headsets for hidlink in another process, for
// demos and the bridges' end-to-end tests.
//
//   simheadset [--headsets N] [--control PATH] FOLDER
//
// serves N headsets (default 1; ids 1..N, serials SIM-POLY-<id>) in FOLDER
// (created private to this user; one that exists must be empty or an
// earlier simheadset's). A program started with ZUV_HIDLINK_SIMULATOR=FOLDER
// finds them through hidlink as if they were plugged in. The kit control
// (bridges/sdk/kitcontrol: one JSON object per line) listens at PATH,
// default $XDG_RUNTIME_DIR/zuv-kit-poly:
//   {"op":"press","button":"answer"}  answer, hangup, hook, mute, reject, flash, redial
//   {"op":"detach","id":1}            unplug
//   {"op":"attach","id":1}            plug in (a new headset for a new id)
//   {"op":"state"}                    the lights the library set, and "online"
//   {"op":"calls"}                    the reports that went each way
// scripts/headset sends these. SIGINT or SIGTERM unplugs them and ends it.
#include "bridges/sdk/kitcontrol/kitcontrol.h"
#include "bridges/sdk/kitcontrol/kitcontrolserver.h"
#include "bridges/sdk/kitcontrol/kitdevices.h"
#include "simheadsetdriver.h"
#include "simulatedheadset.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <csignal>
#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const char marker[] = "/.simheadset";

// The folder, made or taken over, with empty sys/class/hidraw and dev.
bool prepareFolder(const QString& folder)
{
    QDir dir(folder);
    if (dir.exists() && !dir.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
        && !QFile::exists(folder + QLatin1String(marker))) {
        fprintf(stderr, "simheadset: %s is not empty and not a simheadset folder\n", qPrintable(folder));
        return false;
    }
    struct stat status{};
    if (!QDir().mkpath(folder) || ::lstat(QFile::encodeName(folder).constData(), &status) < 0
        || !S_ISDIR(status.st_mode) || status.st_uid != ::getuid()
        || ::chmod(QFile::encodeName(folder).constData(), 0700) < 0) {
        fprintf(stderr, "simheadset: %s cannot be made a folder of this user's own\n", qPrintable(folder));
        return false;
    }
    QFile(folder + QLatin1String(marker)).open(QIODevice::WriteOnly);
    QDir(folder + QStringLiteral("/sys")).removeRecursively();
    QDir(folder + QStringLiteral("/dev")).removeRecursively();
    return QDir().mkpath(folder + QStringLiteral("/sys/class/hidraw")) && QDir().mkpath(folder + QStringLiteral("/dev"));
}

} // namespace

int main(int argc, char** argv)
{
    ::umask(077);
    // The signals that end it are taken by sigwait, so every thread blocks them.
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGINT);
    sigaddset(&ending, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &ending, nullptr);

    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Simulated Poly headsets for hidlink"));
    parser.addHelpOption();
    const QCommandLineOption headsets(QStringLiteral("headsets"), QStringLiteral("How many headsets (1-8)."),
                                      QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption control(QStringLiteral("control"), QStringLiteral("The kit control's socket."),
                                     QStringLiteral("PATH"), zuv::kitControlServer::defaultPath(QStringLiteral("poly")));
    parser.addOptions({headsets, control});
    parser.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("Where the headsets appear."));
    parser.process(application);
    bool counted = false;
    const int count = parser.value(headsets).toInt(&counted);
    if (parser.positionalArguments().size() != 1 || !counted || count < 1 || count > 8) {
        fputs(qPrintable(parser.helpText()), stderr);
        return 2;
    }
    const QString folder = QDir(parser.positionalArguments().constFirst()).absolutePath();
    if (!prepareFolder(folder))
        return 1;

    zuv::kitDevices devices;
    simHeadsetDriver driver(folder, devices);
    for (int id = 1; id <= count; ++id) {
        if (!devices.attach(id, QStringLiteral("Simulated Headset %1").arg(id)) || !driver.attached(id, {}).isEmpty())
            return 1;
    }
    zuv::kitControl commands(devices, driver);
    zuv::kitControlServer server(commands);
    if (!server.start(parser.value(control)))
        return 1;
    printf("simheadset ready headsets=%d folder=%s control=%s\n", count, qPrintable(folder), qPrintable(server.path()));
    fflush(stdout);

    int signal = 0;
    sigwait(&ending, &signal);
    server.stop();
    return 0;
}
