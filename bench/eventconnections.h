#pragma once

#include "tests/fakeplatform/fakeplatformprocess.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

// Runs the event loop until the stand-in's event channel counts `connections`
// of a kind ("open": now, "authenticated": since its start), or 10 s have passed.
inline bool awaitEventConnections(fakePlatformProcess& platform, const char* kind, int connections)
{
    QElapsedTimer clock;
    clock.start();
    while (platform.eventChannelState().value(QLatin1String(kind)).toInt() != connections) {
        if (clock.elapsed() > 10000)
            return false;
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}
