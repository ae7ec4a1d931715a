/*
 * Hands every caller the same lock, constructed on first call.
 */
#include "sip/sipaudiomutex.h"

namespace zuv {

QMutex& sipAudioMutex()
{
    static QMutex mutex;
    return mutex;
}

} // namespace zuv
