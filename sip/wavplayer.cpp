/*
 * Plays call-progress tones; while a tone sounds, its entry holds a player feeding a sound device.
 * The methods that touch an entry take m_mutex and then use play and stopEntry, which expect it
 * held and must not lock it again, as QMutex is not recursive. One-shot tones end through a queued
 * eof handler, while the looping one lasts until it is replaced or stopAll runs. stop only bars
 * new tones; stopAll ends the running ones.
 */
#include "sip/wavplayer.h"

#include "base/logger.h"
#include "sip/audiomediaplayer.h"
#include "sip/engine/engineerror.h"
#include "sip/engine/extraaudiodevice.h"
#include "sip/sipaudiomutex.h"

#include <cstddef>

namespace zuv {

wavPlayer::wavPlayer(QObject* parent)
    : QObject(parent)
{
}

wavPlayer::~wavPlayer() = default;

wavPlayer::toneEntry& wavPlayer::entry(tone kind)
{
    return m_entries[static_cast<std::size_t>(kind)];
}

void wavPlayer::warn(const QString& text) const
{
    logger::instance()->warning(logger::classModule(this), text);
}

void wavPlayer::setFile(tone kind, const QString& file)
{
    QMutexLocker lock(&m_mutex);
    entry(kind).fileName = file;
}

void wavPlayer::setEnabled(tone kind, bool yes)
{
    QMutexLocker lock(&m_mutex);
    // Read by the next play only: switching a tone off does not silence one already sounding.
    entry(kind).enabled = yes;
}

void wavPlayer::playRinging(int speakerDevice, int microphoneDevice)
{
    QMutexLocker lock(&m_mutex);
    play(entry(tone::ringing), speakerDevice, microphoneDevice, true);
}

void wavPlayer::playBusy(int speakerDevice, int microphoneDevice)
{
    playOnce(tone::busy, speakerDevice, microphoneDevice);
}

void wavPlayer::playDisconnect(int speakerDevice, int microphoneDevice)
{
    playOnce(tone::disconnect, speakerDevice, microphoneDevice);
}

void wavPlayer::playOnce(tone kind, int speakerDevice, int microphoneDevice)
{
    QMutexLocker lock(&m_mutex);
    toneEntry& e = entry(kind);
    play(e, speakerDevice, microphoneDevice, false);
    if (!e.player)
        return;
    // The player is the context: the end reported by a player that was
    // replaced or stopped meanwhile dies with it and never stops a newer
    // tone. It also runs the stop on the player's (the SIP) thread.
    audioMediaPlayer* player = e.player.get();
    connect(
        player, &audioMediaPlayer::eof, player,
        [this, kind] {
            QMutexLocker eofLock(&m_mutex);
            // Destroys the sender, hence the queued connection: the player has left its eof
            // emission by now.
            stopEntry(entry(kind));
        },
        Qt::QueuedConnection);
}

void wavPlayer::play(toneEntry& e, int speakerDevice, int microphoneDevice, bool loop)
{
    if (m_stopped || !e.enabled || e.fileName.isEmpty())
        return;
    stopEntry(e);
    try {
        {
            // Taken inside m_mutex, so code holding sipAudioMutex must not call into the player:
            // the opposite order could deadlock.
            QMutexLocker audio(&sipAudioMutex());
            e.soundDevice = std::make_shared<engine::extraAudioDevice>(speakerDevice, microphoneDevice);
            e.soundDevice->open();
        }
        e.player = std::make_shared<audioMediaPlayer>();
        e.player->createPlayer(e.fileName, loop ? 0 : engine::audioMediaPlayer::fileNoLoop);
        e.player->startTransmit(*e.soundDevice);
        logger::instance()->debug(logger::classModule(this), QStringLiteral("WAV play: %1").arg(e.fileName));
    } catch (const engine::error& error) {
        warn(QStringLiteral("playing tone error: %1").arg(error.reason()));
        // A failure at any step drops both halves, so the next play starts from an empty entry.
        e.player.reset();
        e.soundDevice.reset();
    }
}

void wavPlayer::stopEntry(toneEntry& e)
{
    try {
        if (e.player && e.soundDevice && e.soundDevice->isOpened())
            e.player->stopTransmit(*e.soundDevice);
    } catch (const engine::error& error) {
        warn(QStringLiteral("stop playing tone error: %1").arg(error.reason()));
    }
    // Reached after a failed stopTransmit too, so the entry ends up empty either way.
    e.player.reset();
    e.soundDevice.reset();
}

void wavPlayer::stopAll()
{
    for (const tone kind : {tone::ring, tone::ringing, tone::waiting, tone::busy, tone::disconnect}) {
        QMutexLocker lock(&m_mutex);
        stopEntry(entry(kind));
    }
}

void wavPlayer::stop()
{
    m_stopped = true;
}

} // namespace zuv
