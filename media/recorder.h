#pragma once

#include <QMediaRecorder>
#include <QQuickItem>
#include <QString>

class QAudioInput;
class QMediaCaptureSession;

namespace zuv {

// Records the system's default input into an MP3 file as the invisible QML
// item ZUVRecorder. Without a default input when it is made, the item stays
// inert for its life.
class recorder : public QQuickItem
{
    Q_OBJECT
    Q_PROPERTY(QString fileName READ fileName WRITE setFileName NOTIFY fileNameChanged)
    // Whole seconds recorded; 0 while hidden or without an output location.
    Q_PROPERTY(int duration READ duration NOTIFY durationChanged)
    Q_PROPERTY(State state READ state NOTIFY recorderStateChanged)

public:
    enum State { Unknown = 0, Paused = 1, Recording = 2, Stopped = 3 };
    Q_ENUM(State)

    explicit recorder(QQuickItem* parent = nullptr);

    QString fileName() const { return m_fileName; }
    void setFileName(const QString& fileName);
    int duration() const;
    State state() const;

public Q_SLOTS:
    // Records into fileName (the stored name when empty), MP3 whatever the
    // name's extension says.
    void start(const QString& fileName = QString());
    void stop();

Q_SIGNALS:
    void fileNameChanged();
    // The framework's values: milliseconds, and its own recorder state.
    void durationChanged(qlonglong duration);
    void recorderStateChanged(QMediaRecorder::RecorderState state);

private:
    void frameworkStateChanged(QMediaRecorder::RecorderState state);
    void moveToFileName();
    void visibilityChanged();

    QMediaRecorder* m_recorder = nullptr;
    QString m_fileName;
    // The file the running recording belongs in.
    QString m_target;
};

} // namespace zuv
