// The crash tests' child: uses the log and its crash reporter as the program
// does, with the folders and deployment values of its environment.
//   crashchild crash <records>  logs the records, a warning and the user tag,
//                               then dies of a SIGSEGV
//   crashchild start            exits once every crash report left by an
//                               earlier run has been answered
#include "base/envelopesender.h"
#include "base/logger.h"
#include "base/utility.h"
#include "platform/crashhandler.h"
#include "tests/support/tickingclock.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>

namespace {

constexpr int answerTimeoutMs = 20000;

[[noreturn]] void crash(zuv::logger* log, int records)
{
    log->reporter().setUserTag("4711");
    // Every record written, however many are made in a second.
    static tickingClock clock;
    log->setTimeSource(&clock);
    for (int i = 0; i < records; ++i)
        log->info("crashchild", QStringLiteral("record %1").arg(i), "data field of record");
    log->warning("crashchild", "last words", "data field of the warning");
    int* volatile nowhere = nullptr;
    *nowhere = 1;
    std::abort();
}

int startAndSend(zuv::logger* log, QCoreApplication& app)
{
    const QDir folder(zuv::utility::localDir() + "/sentry-db");
    int pending = int(folder.entryList({QStringLiteral("*") + zuv::crashHandler::reportSuffix}, QDir::Files).size());
    zuv::envelopeSender* sender = log->reporter().sender();
    if (!sender || pending == 0)
        return 0;
    QObject::connect(sender, &zuv::envelopeSender::finished, &app, [&pending] {
        if (--pending == 0)
            QCoreApplication::quit();
    });
    QTimer::singleShot(answerTimeoutMs, &app, [] { QCoreApplication::exit(1); });
    return app.exec();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    zuv::logger* log = zuv::logger::instance();
    if (arguments.value(1) == QLatin1String("crash"))
        crash(log, arguments.value(2).toInt());
    return startAndSend(log, app);
}
