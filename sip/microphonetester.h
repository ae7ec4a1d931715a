#pragma once

#include "base/siperror.h"

#include <QObject>
#include <QString>

#include <memory>

namespace zuv {

namespace engine {
class extraAudioDevice;
}

class audioMediaPort;

// The microphone meter of the audio preferences: a capture device of its
// own feeding a level-measuring port. Started and stopped on the SIP thread.
class microphoneTester : public QObject
{
    Q_OBJECT

public:
    explicit microphoneTester(QObject* parent = nullptr);
    ~microphoneTester() override;

    // Does nothing while running, also after a start that failed half-way;
    // stop() makes it startable again.
    void start(int microphoneDevice, int speakerDevice);
    // Releases whatever start made, however far it got.
    void stop();
    bool isRunning() const { return m_port != nullptr; }

Q_SIGNALS:
    // 0 to 1, relative to the loudest frame since start.
    void levelChanged(float ratio);
    void error(zuv::SipError::Enum code, int status, const QString& title, const QString& reason,
               const QString& data);

private:
    std::shared_ptr<audioMediaPort> m_port;
    std::shared_ptr<engine::extraAudioDevice> m_soundDevice;
};

} // namespace zuv
