#pragma once

#include <QMutex>

namespace zuv {

// The process-wide lock around everything that opens, closes or scans
// audio devices: the device list, a call's sound device, a tone's device.
// Held only around those engine operations. A tone takes its player's lock
// before this one, never the other way round.
QMutex& sipAudioMutex();

} // namespace zuv
