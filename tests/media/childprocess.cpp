/*
 * Stops a child QProcess before its owner is destroyed, going from a request to a kill.
 */
#include "tests/media/childprocess.h"

#include <QProcess>

namespace childProcess {

void end(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(scaledMs(5000)))
        process.kill();
    process.waitForFinished();
}

} // namespace childProcess
