#include "app/programentry.h"

#include "app/base/appinfo.h"
#include "app/application.h"
#include "app/base/deployment.h"
#include "app/drawmode.h"
#include "app/base/logger.h"
#include "app/base/utility.h"

#include <QStandardPaths>

namespace zuv {

int programEntry::run(int argc, char** argv, const std::function<void(application&)>& started)
{
    qputenv("QSG_USE_SIMPLE_ANIMATION_DRIVER", "1");
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    int exitCode = 0;
    do {
        const QString mode = drawMode::fromArguments(arguments, drawMode::stored());
        drawMode::apply(mode);
        qputenv("QT_QUICK_FLICKABLE_WHEEL_DECELERATION", "3500");

        application app(appInfo::instanceId, argc, argv);
        app.setDrawMode(mode);
        // The command line and the single-instance exit come in here, before start().
        app.start();
        logStartRecords();
        if (started)
            started(app);
        exitCode = app.exec();
    } while (exitCode == restartCode);
    return exitCode;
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
