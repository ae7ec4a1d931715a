/*
 * Each pass of run() chooses the draw mode, builds an application, lets the command line end the
 * run early, and otherwise starts the application and enters its event loop. The application is
 * local to the pass, so it is destroyed before the loop condition is tested, and a restart builds
 * a new one. Order matters: the draw mode is applied before the application is constructed, and
 * the certificate authorities are added before app.start().
 */
#include "app/programentry.h"

#include "base/appinfo.h"
#include "app/application.h"
#include "base/deployment.h"
#include "app/drawmode.h"
#include "app/startuptrace.h"
#include "base/logger.h"
#include "base/terminationsignals.h"
#include "base/utility.h"

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QStandardPaths>
#include <QTimer>

namespace zuv {

int programEntry::run(int argc, char** argv, const std::function<void(application&)>& started)
{
    startupTrace::mark("entry");
    qputenv("QSG_USE_SIMPLE_ANIMATION_DRIVER", "1");
    // Taken straight from argv, because the draw mode is needed before an application object
    // exists that could supply its arguments.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    int exitCode = 0;
    do {
        // stored() is asked again on each pass, so a restart can pick up a mode saved during the
        // previous one.
        const QString mode = drawMode::fromArguments(arguments, drawMode::stored());
        drawMode::apply(mode);
        qputenv("QT_QUICK_FLICKABLE_WHEEL_DECELERATION", "3500");

        application app(appInfo::instanceId, argc, argv);
        app.setDrawMode(mode);
        if (const std::optional<int> code = app.processCommandLine())
            return *code;
        if (app.isRunning() && !forced(arguments)) {
            logger::instance()->warning("main", "other app instance is already running");
            // quit() has no effect before an event loop runs, so the zero timer delivers it once
            // exec() has begun.
            QTimer::singleShot(0, &app, &QCoreApplication::quit);
            return app.exec();
        }
        trustDeploymentAuthorities();
        app.start();
        // A termination signal ends the run as a quit does.
        const terminationSignals termination;
        startupTrace::mark("started, event loop next");
        logStartRecords();
        if (started)
            started(app);
        exitCode = app.exec();
    } while (exitCode == restartCode);
    return exitCode;
}

// A restart's new process starts while the old one still ends.
bool programEntry::forced(const QStringList& arguments)
{
    // Entry 0 is the program's name, so two entries are the least that make at(1) valid.
    return arguments.size() >= 2 && arguments.at(1) == QLatin1String("forcestart");
}

void programEntry::trustDeploymentAuthorities()
{
    const QString path = deployment::extraCaFile();
    if (path.isEmpty())
        return;
    const QList<QSslCertificate> authorities = QSslCertificate::fromPath(path, QSsl::Pem);
    if (authorities.isEmpty()) {
        logger::instance()->warning("main", "no certificate authority in the deployment's file", path);
        return;
    }
    // Adding to a copy of the default configuration keeps the authorities already in it. Setting
    // it back affects new connections only, not existing ones.
    QSslConfiguration trusted = QSslConfiguration::defaultConfiguration();
    trusted.addCaCertificates(authorities);
    QSslConfiguration::setDefaultConfiguration(trusted);
    logger::instance()->info("main", "deployment's certificate authorities trusted", path);
}

void programEntry::logStartRecords()
{
    logger* log = logger::instance();
    log->info("main", "api url", deployment::apiUrl());
    log->info("main", "websocket url", deployment::eventsUrl());
    log->info("main", "shared preferences dir", utility::sharedDir());
    log->info("main", "local preferences dir", utility::localDir());
    log->info("main", "shared cache dir", utility::cacheDir());
    log->info("main", "assets dir", utility::assetsDir());
    log->info("main", "temp folder location", QStandardPaths::writableLocation(QStandardPaths::TempLocation));
    log->info("main", "logs file location", log->logFilePath());
    log->info("main", "crash reporting", log->reporter().state());
}

} // namespace zuv
