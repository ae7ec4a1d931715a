/*
 * Wraps the framework's recorder for QML, from choosing the input to putting the finished file in
 * place. start() sets the output location and notes the wanted file in m_target; the framework's
 * state change then arrives in frameworkStateChanged(), which on a stop moves the file before
 * passing the signal on. Without a default input m_recorder stays null, and the public calls that
 * use it check for that first.
 */
#include "media/recorder.h"

#include "base/logger.h"

#include <QAudioDevice>
#include <QAudioInput>
#include <QFile>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaFormat>
#include <QUrl>

#include <utility>

namespace zuv {

recorder::recorder(QQuickItem* parent)
    : QQuickItem(parent)
{
    // Connected before the early return below, so an item without an input still tells
    // durationChanged when it is hidden or shown.
    connect(this, &QQuickItem::visibleChanged, this, &recorder::visibilityChanged);
    const QAudioDevice input = QMediaDevices::defaultAudioInput();
    if (input.isNull())
        return;
    auto* session = new QMediaCaptureSession(this);
    session->setAudioInput(new QAudioInput(input, this));
    m_recorder = new QMediaRecorder(this);
    session->setRecorder(m_recorder);
    QMediaFormat format(QMediaFormat::MP3);
    format.setAudioCodec(QMediaFormat::AudioCodec::MP3);
    format.setVideoCodec(QMediaFormat::VideoCodec::Unspecified);
    m_recorder->setMediaFormat(format);
    m_recorder->setQuality(QMediaRecorder::NormalQuality);
    connect(m_recorder, &QMediaRecorder::recorderStateChanged, this, &recorder::frameworkStateChanged);
    connect(m_recorder, &QMediaRecorder::durationChanged, this, &recorder::durationChanged);
    connect(m_recorder, &QMediaRecorder::errorOccurred, this, [this](QMediaRecorder::Error, const QString& text) {
        logger::instance()->warning(logger::classModule(this), "audio recorder error", text);
    });
}

void recorder::setFileName(const QString& fileName)
{
    if (m_fileName == fileName)
        return;
    m_fileName = fileName;
    Q_EMIT fileNameChanged();
}

int recorder::duration() const
{
    // Hiding clears the output location, so a shown item reads 0 until the next start(). The
    // division drops the rest: 1999 ms reads as 1.
    if (!isVisible() || !m_recorder || m_recorder->outputLocation().isEmpty())
        return 0;
    return static_cast<int>(m_recorder->duration() / 1000);
}

recorder::State recorder::state() const
{
    if (!m_recorder)
        return Unknown;
    switch (m_recorder->recorderState()) {
    case QMediaRecorder::RecordingState:
        return Recording;
    case QMediaRecorder::PausedState:
        return Paused;
    case QMediaRecorder::StoppedState:
        break;
    }
    return Stopped;
}

void recorder::start(const QString& fileName)
{
    if (!m_recorder)
        return;
    m_recorder->stop();
    if (!fileName.isEmpty())
        setFileName(fileName);
    // Kept apart from m_fileName, so that a setFileName() during the recording does not redirect
    // the running one. With no name at all it is empty, and moveToFileName() leaves the file where
    // the framework wrote it.
    m_target = m_fileName;
    m_recorder->setOutputLocation(QUrl::fromLocalFile(m_fileName));
    m_recorder->record();
}

void recorder::stop()
{
    if (m_recorder)
        m_recorder->stop();
}

void recorder::frameworkStateChanged(QMediaRecorder::RecorderState state)
{
    if (state == QMediaRecorder::StoppedState)
        moveToFileName();
    Q_EMIT recorderStateChanged(state);
}

// The framework adds its own extension to a name that lacks it; the
// recording belongs where it was asked for, before anyone hears it stopped.
void recorder::moveToFileName()
{
    const QString written = m_recorder->actualLocation().toLocalFile();
    // Taking the target empties it, so another stop without a new start() moves nothing.
    const QString target = std::exchange(m_target, QString());
    if (target.isEmpty() || written.isEmpty() || written == target || !QFile::exists(written))
        return;
    // QFile::rename does not overwrite, so an older file of that name has to go first. If the
    // rename fails, the recording stays under the name in written.
    QFile::remove(target);
    if (!QFile::rename(written, target))
        logger::instance()->warning(logger::classModule(this), "could not move the recording to its file", written);
}

// Hiding or showing ends a recording, so that none runs on unseen.
void recorder::visibilityChanged()
{
    if (m_recorder) {
        m_recorder->stop();
        m_recorder->setOutputLocation(QUrl());
    }
    Q_EMIT durationChanged(0);
}

} // namespace zuv
