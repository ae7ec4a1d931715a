/*
 * Passes the engine's end-of-file callback on as the eof signal.
 */
#include "sip/audiomediaplayer.h"

namespace zuv {

audioMediaPlayer::audioMediaPlayer() = default;
audioMediaPlayer::~audioMediaPlayer() = default;

void audioMediaPlayer::onEof2()
{
    Q_EMIT eof();
}

} // namespace zuv
