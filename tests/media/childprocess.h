#pragma once

class QProcess;

namespace childProcess {

// Ends a helper the test started: asks it to stop, kills it when it does
// not within 5 s, and waits for it.
void end(QProcess& process);

} // namespace childProcess
