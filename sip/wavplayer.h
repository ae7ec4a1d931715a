#pragma once

#include "sip/calltones.h"

#include <QMutex>
#include <QObject>
#include <QString>

#include <array>
#include <atomic>
#include <memory>

namespace zuv {

namespace engine {
class extraAudioDevice;
}

class audioMediaPlayer;

// The tone player: one WAV file per tone kind, each played on a sound
// device of its own. Playing a tone again replaces it; there is no queue.
// Called from the SIP thread; every operation holds the player's lock. The
// composition root makes it and hands it to the engine.
class wavPlayer : public QObject, public callTones
{
    Q_OBJECT

public:
    explicit wavPlayer(QObject* parent = nullptr);
    ~wavPlayer() override;

    void setFile(tone kind, const QString& file) override;
    void setEnabled(tone kind, bool yes) override;
    void playRinging(int speakerDevice, int microphoneDevice) override;
    // Played once, stopped at the end of the file.
    void playBusy(int speakerDevice, int microphoneDevice) override;
    void playDisconnect(int speakerDevice, int microphoneDevice) override;
    void stopAll() override;
    void stop() override;

private:
    struct toneEntry
    {
        std::shared_ptr<audioMediaPlayer> player;
        std::shared_ptr<engine::extraAudioDevice> soundDevice;
        bool enabled = true;
        QString fileName;
    };

    toneEntry& entry(tone kind);
    void playOnce(tone kind, int speakerDevice, int microphoneDevice);
    // With the lock held.
    void play(toneEntry& e, int speakerDevice, int microphoneDevice, bool loop);
    void stopEntry(toneEntry& e);
    void warn(const QString& text) const;

    std::array<toneEntry, 5> m_entries;
    QMutex m_mutex;
    std::atomic<bool> m_stopped{false};
};

} // namespace zuv
