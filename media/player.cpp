/*
 * Plays local audio files for a Qt Quick item and reports state, position and progress to it.
 * play() chooses the output device anew, attaches it and then loads the file; the media player's
 * signals come back through the handlers here, which turn them into the item's own. When playback
 * stops the source is cleared, so a file is started again with play(), not resume().
 */
#include "media/player.h"

#include "base/logger.h"
#include "media/outputdevicechoice.h"

#include <QAudioOutput>
#include <QMediaDevices>
#include <QUrl>

namespace zuv {

player::player(QQuickItem* parent)
    : QQuickItem(parent)
{
    // duration() reads 0 while the item is hidden, so showing or hiding it changes the value as
    // well.
    connect(this, &QQuickItem::visibleChanged, this, &player::durationChanged);
    // Without a default output no media player is created, now or later; the methods test m_player
    // for this, and state() answers Unknown.
    if (QMediaDevices::defaultAudioOutput().isNull())
        return;
    m_player = new QMediaPlayer(this);
    connect(m_player, &QMediaPlayer::positionChanged, this, &player::progressChanged);
    connect(m_player, &QMediaPlayer::positionChanged, this, &player::mediaPositionChanged);
    connect(m_player, &QMediaPlayer::durationChanged, this, &player::durationChanged);
    connect(m_player, &QMediaPlayer::playbackStateChanged, this, &player::playbackStateChanged);
    connect(m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString& text) {
        logger::instance()->warning(logger::classModule(this), "media player error", text);
    });
}

player::~player()
{
    // The media player is a child and outlives this destructor's body, so it has to let go of the
    // output before that is deleted.
    if (m_player)
        m_player->setAudioOutput(nullptr);
    delete m_output;
}

void player::setFileName(const QString& fileName)
{
    if (m_fileName == fileName)
        return;
    m_fileName = fileName;
    Q_EMIT fileNameChanged();
}

int player::duration() const
{
    if (!m_player || !isVisible())
        return 0;
    return static_cast<int>(m_player->duration() / 1000);
}

double player::progress() const
{
    // The duration is 0 until media is loaded, and dividing by it must be avoided.
    if (!m_player || m_player->duration() == 0)
        return 0;
    return static_cast<double>(m_player->position()) / static_cast<double>(m_player->duration());
}

void player::mediaPositionChanged(qint64 milliseconds)
{
    // Whole seconds keep the signal rare: 1000 to 1999 ms all give 1, and the next signal comes at
    // 2000.
    const int seconds = static_cast<int>(milliseconds / 1000);
    if (seconds == m_position)
        return;
    m_position = seconds;
    Q_EMIT positionChanged();
}

player::State player::state() const
{
    if (!m_player)
        return Unknown;
    switch (m_player->playbackState()) {
    case QMediaPlayer::PlayingState:
        return Playing;
    case QMediaPlayer::PausedState:
        return Paused;
    case QMediaPlayer::StoppedState:
        break;
    }
    return Stopped;
}

void player::play(const QString& fileName)
{
    // The outputs are asked for again because devices may have gone since construction.
    if (!m_player || QMediaDevices::audioOutputs().isEmpty()) {
        logger::instance()->warning(logger::classModule(this), "no audio output device available, skipping playback");
        return;
    }
    if (!chooseOutput())
        return;
    // Stopping comes before setSource(), since the stop handler clears the source and would
    // otherwise drop the new file. An empty fileName replays the one already set.
    m_player->stop();
    if (!fileName.isEmpty())
        setFileName(fileName);
    m_player->setSource(QUrl::fromLocalFile(m_fileName));
    m_player->play();
}

void player::pause()
{
    if (m_player)
        m_player->pause();
}

void player::resume()
{
    if (m_player)
        m_player->play();
}

void player::stop()
{
    if (m_player)
        m_player->stop();
}

void player::seek(int position)
{
    // The position is in milliseconds, as setPosition() takes it, while duration() gives seconds.
    if (m_player && m_player->isSeekable() && !m_fileName.isEmpty())
        m_player->setPosition(position);
}

// Attaches an output on the device the user chose, or on the default one;
// false when there is nothing to play on.
bool player::chooseOutput()
{
    const std::optional<QAudioDevice> device =
        outputDeviceChoice::choose(logger::classModule(this), outputDeviceChoice::purpose::playback);
    if (device)
        attachOutput(*device);
    return device.has_value();
}

void player::attachOutput(const QAudioDevice& device)
{
    // Detached first so that the media player never holds a deleted output. The new one has no
    // parent; it is freed here on the next choice or in the destructor.
    m_player->setAudioOutput(nullptr);
    delete m_output;
    m_output = new QAudioOutput(device);
    m_player->setAudioOutput(m_output);
}

void player::playbackStateChanged(QMediaPlayer::PlaybackState state)
{
    // Releases the file, so that it can be moved or deleted; fileName keeps
    // the name for the next play().
    if (state == QMediaPlayer::StoppedState) {
        m_player->stop();
        m_player->setSource(QUrl());
    }
    // Sent after the source is cleared, so a listener that sees Stopped finds the file already let
    // go.
    Q_EMIT stateChanged();
}

} // namespace zuv
