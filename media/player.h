#pragma once

#include <QAudioDevice>
#include <QMediaPlayer>
#include <QQuickItem>
#include <QString>

class QAudioOutput;

namespace zuv {

// Plays one local sound file (a recording, a voicemail, a sound file) as the
// invisible QML item ZUVPlayer, on the output device the user chose. Without
// a default output when it is made, the item stays inert for its life.
class player : public QQuickItem
{
    Q_OBJECT
    Q_PROPERTY(QString fileName READ fileName WRITE setFileName NOTIFY fileNameChanged)
    // Whole seconds; 0 while hidden.
    Q_PROPERTY(int duration READ duration NOTIFY durationChanged)
    // Position over length, 0 to 1.
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    // Whole seconds played: the bar's time, which must not wait for the length.
    Q_PROPERTY(int position READ position NOTIFY positionChanged)
    Q_PROPERTY(State state READ state NOTIFY stateChanged)

public:
    enum State { Unknown = 0, Playing = 1, Stopped = 2, Paused = 3 };
    Q_ENUM(State)

    explicit player(QQuickItem* parent = nullptr);
    ~player() override;

    QString fileName() const { return m_fileName; }
    void setFileName(const QString& fileName);
    int duration() const;
    double progress() const;
    int position() const { return m_position; }
    State state() const;

public Q_SLOTS:
    // Plays fileName (the stored name when empty) from the start.
    void play(const QString& fileName = QString());
    void pause();
    void resume();
    void stop();
    // Milliseconds; only on seekable media with a file name.
    void seek(int position);

Q_SIGNALS:
    void fileNameChanged();
    void durationChanged();
    void progressChanged();
    void positionChanged();
    void stateChanged();

private:
    bool chooseOutput();
    void attachOutput(const QAudioDevice& device);
    void playbackStateChanged(QMediaPlayer::PlaybackState state);
    void mediaPositionChanged(qint64 milliseconds);

    QMediaPlayer* m_player = nullptr;
    QAudioOutput* m_output = nullptr;
    QString m_fileName;
    int m_position = 0;
};

} // namespace zuv
