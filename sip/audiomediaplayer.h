#pragma once

#include "sip/engine/audiomediaplayer.h"

#include <QObject>

namespace zuv {

// A WAV file player that signals the end of a file played once.
class audioMediaPlayer : public QObject, public zuv::engine::audioMediaPlayer
{
    Q_OBJECT

public:
    audioMediaPlayer();
    ~audioMediaPlayer() override;

Q_SIGNALS:
    // On the engine's media thread.
    void eof();

protected:
    void onEof2() override;
};

} // namespace zuv
