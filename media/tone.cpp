/*
 * Plays short sounds through one QSoundEffect, which holds the source, volume and loop count
 * between calls. play() loads the source, sets the output device and starts the effect, in that
 * order. With no output device at hand it logs a warning and plays nothing.
 */
#include "media/tone.h"

#include "base/logger.h"
#include "media/outputdevicechoice.h"

#include <QMediaDevices>
#include <QUrl>

namespace zuv {

namespace {

constexpr auto noOutput = "no audio output device available, skipping tone";

} // namespace

tone::tone(QObject* parent)
    : QObject(parent)
{
    connect(&m_effect, &QSoundEffect::playingChanged, this, &tone::playingChanged);
}

tone::tone(const QString& fileName, QObject* parent)
    : tone(parent)
{
    load(fileName);
}

void tone::setVolume(float volume)
{
    m_effect.setVolume(volume);
}

void tone::setLoopCount(int count)
{
    // A sounding tone is cut off here and does not resume; the new count serves the next play().
    m_effect.stop();
    m_effect.setLoopCount(count);
}

void tone::play(const QString& fileName, const QAudioDevice& device)
{
    // Returns before load(), so the source and a running effect stay as they are.
    if (device.isNull() && QMediaDevices::audioOutputs().isEmpty()) {
        logger::instance()->warning(logger::classModule(this), noOutput);
        return;
    }
    load(fileName);
    // The device is set on each play, so one named by an earlier caller does not stick to later
    // calls that name none.
    if (!device.isNull())
        m_effect.setAudioDevice(device);
    else if (!chooseDevice())
        return;
    m_effect.play();
}

void tone::stop()
{
    m_effect.stop();
}

void tone::load(const QString& fileName)
{
    // Comes before the check for an empty name, so play() without a name also starts the kept
    // source afresh.
    m_effect.stop();
    if (fileName.isEmpty())
        return;
    if (QMediaDevices::audioOutputs().isEmpty()) {
        logger::instance()->warning(logger::classModule(this), noOutput);
        return;
    }
    // Callers pass resource or file URLs.
    m_effect.setSource(QUrl(fileName));
}

// Sets the device the user chose, or the default one; false when the view
// of devices is empty.
bool tone::chooseDevice()
{
    const std::optional<QAudioDevice> device =
        outputDeviceChoice::choose(logger::classModule(this), outputDeviceChoice::purpose::tone);
    if (device)
        m_effect.setAudioDevice(*device);
    return device.has_value();
}

} // namespace zuv
