#pragma once

#include "app/application.h"
#include "base/appinfo.h"
#include "tests/fakeplatform/fakeplatformprocess.h"
#include "tests/support/freeport.h"

#include <QTest>

// Runs a QtTest class made of (application&, fakePlatformProcess&) against
// the platform stand-in. The services read the API address when the
// application object is made, so the stand-in's API port is chosen first.
// platformArguments go to the stand-in ("--company-size", ...).
template<typename testClass>
int runWithPlatform(int argc, char** argv, const QStringList& platformArguments = {})
{
    const quint16 apiPort = freeLoopbackPort();
    qputenv("ZUV_API_URL", QByteArray("http://127.0.0.1:") + QByteArray::number(apiPort) + "/v1");
    zuv::application app(zuv::appInfo::instanceId, argc, argv);
    fakePlatformProcess platform;
    if (!platform.start(QStringList{QStringLiteral("--api-port"), QString::number(apiPort)} + platformArguments)) {
        qCritical("%s", qPrintable(platform.errorString()));
        return 1;
    }
    qputenv("ZUV_EVENTS_URL", platform.eventsUrl().toUtf8());
    testClass test(app, platform);
    return QTest::qExec(&test, argc, argv);
}
