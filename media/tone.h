#pragma once

#include <QAudioDevice>
#include <QObject>
#include <QSoundEffect>
#include <QString>

namespace zuv {

// A short sound effect (ring, waiting and notification tones) that the
// managers create and play directly, on the output device the user chose
// unless they name one.
class tone : public QObject
{
    Q_OBJECT

public:
    explicit tone(QObject* parent = nullptr);
    // Loads fileName (a resource or file URL) without playing it.
    explicit tone(const QString& fileName, QObject* parent = nullptr);

    // 0 to 1.
    void setVolume(float volume);
    float volume() const { return m_effect.volume(); }
    bool isPlaying() const { return m_effect.isPlaying(); }
    // Stops the effect first; QSoundEffect::Infinite loops until stop().
    void setLoopCount(int count);
    // The URL loaded last; empty before.
    QString source() const { return m_effect.source().toString(); }

public Q_SLOTS:
    // An empty fileName keeps the source loaded before; a null device plays
    // on the device the user chose.
    void play(const QString& fileName = QString(), const QAudioDevice& device = QAudioDevice());
    void stop();

Q_SIGNALS:
    void playingChanged();

private:
    void load(const QString& fileName);
    bool chooseDevice();

    QSoundEffect m_effect;
};

} // namespace zuv
