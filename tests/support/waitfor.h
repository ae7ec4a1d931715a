#pragma once

#include "timescale.h"

#include <QEventLoop>
#include <QTimer>

// Runs a local event loop until one of the signals that connectQuit connects
// to the loop's quit() arrives, or timeoutMs (of a quiet machine, scaled
// here) has passed; events of the test's own objects run meanwhile.
template <typename Connect>
void waitFor(int timeoutMs, Connect connectQuit)
{
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    connectQuit(loop);
    timer.start(scaledMs(timeoutMs));
    loop.exec();
}
