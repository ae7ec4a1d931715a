#pragma once

#include "sip/engine/audiomediaport.h"

#include <QObject>

namespace zuv {

// A port that measures the level of the audio it receives: each frame's
// mean absolute sample, relative to the loudest frame since the port was
// made. Sends nothing back.
class audioMediaPort : public QObject, public zuv::engine::audioMediaPort
{
    Q_OBJECT

public:
    audioMediaPort();
    ~audioMediaPort() override;

Q_SIGNALS:
    // 0 to 1, only when the level changed; on the engine's media thread.
    void levelChanged(float ratio);

protected:
    void onFrameReceived(const qint16* samples, int count) override;

private:
    // Touched only by the media thread that delivers the frames.
    float m_highestLevel = 0;
    float m_lastLevel = 0;
};

} // namespace zuv
