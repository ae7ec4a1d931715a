/*
 * Picks the audio output in two steps. The chosen name is first looked for in the installed device
 * view, and the name of the entry found there is then matched against the outputs Qt reports, with
 * the system default as the fallback. Both sources are static pointers shared by the whole
 * process, so install() has to run before a choice can succeed.
 */
#include "media/outputdevicechoice.h"

#include "media/audiodeviceentry.h"
#include "base/listproxy.h"
#include "base/logger.h"
#include "settings/settings.h"

#include <QMediaDevices>

namespace zuv {

namespace {

// An item of another class in the view has no name to choose it by.
QString outputEntryName(const QSharedPointer<listItem>& item)
{
    const auto* device = qobject_cast<const audioDeviceEntry*>(item.data());
    return device ? device->name() : QString();
}

} // namespace

void outputDeviceChoice::install(settings* store, listProxy* devices)
{
    // The pointers are QPointers and turn null when their object is destroyed, so a choice made
    // after that takes the null paths in chosenName() instead of reading a dead object.
    outputDeviceChoice::store() = store;
    outputDeviceChoice::devices() = devices;
}

std::optional<QAudioDevice> outputDeviceChoice::choose(const QString& moduleName, purpose use)
{
    const std::optional<QString> name = chosenName(moduleName);
    if (!name)
        return std::nullopt;
    logger* log = logger::instance();
    const QAudioDevice matched = matchingOutput(*name, moduleName, use);
    if (!matched.isNull()) {
        log->info(moduleName, "appropriate output device name found");
        return matched;
    }
    const QAudioDevice fallback = QMediaDevices::defaultAudioOutput();
    // A tone gets past this check even with a null default, so its caller may receive a device for
    // which isNull() is true.
    if (fallback.isNull() && use == purpose::playback) {
        log->warning(moduleName, "no default output device available, skipping playback");
        return std::nullopt;
    }
    log->info(moduleName, "output device name not found, choosing default one", fallback.description());
    return fallback;
}

// The first view item whose name equals the local user's outputDeviceName,
// else row 0.
std::optional<QString> outputDeviceChoice::chosenName(const QString& moduleName)
{
    QString wanted;
    if (zuvPref::user* user = store() ? store()->selectedUserLocal() : nullptr)
        wanted = user->audio()->outputDeviceName();
    else
        logger::instance()->warning(moduleName, "play: selected local user is null, using default output device");

    // A view that was never installed counts as an empty one.
    listProxy* view = devices();
    const int rows = view ? view->count() : 0;
    if (rows == 0) {
        logger::instance()->warning(moduleName, "could not find any selected output device");
        return std::nullopt;
    }
    for (int row = 0; row < rows; ++row) {
        const QString name = outputEntryName(view->getAt(row));
        if (name == wanted)
            return name;
    }
    // Reached when the stored name is not in the view, for instance because that device is
    // unplugged.
    return outputEntryName(view->getAt(0));
}

QAudioDevice outputDeviceChoice::matchingOutput(const QString& name, const QString& moduleName, purpose use)
{
    const bool traced = use == purpose::playback;
    if (traced)
        logger::instance()->info(moduleName, "searching for output device name", name);
    const QList<QAudioDevice> outputs = QMediaDevices::audioOutputs();
    for (const QAudioDevice& device : outputs) {
        if (traced)
            logger::instance()->info(moduleName, "checking output device name", device.description());
        // A prefix is enough: "Speakers" matches "Speakers (USB)". When several outputs begin
        // alike, the first in Qt's order is taken.
        if (device.description().startsWith(name))
            return device;
    }
    return {};
}

QPointer<settings>& outputDeviceChoice::store()
{
    // Built on first use, so no other static has to exist before it; the reference lets install()
    // assign to it.
    static QPointer<settings> theStore;
    return theStore;
}

QPointer<listProxy>& outputDeviceChoice::devices()
{
    static QPointer<listProxy> theDevices;
    return theDevices;
}

} // namespace zuv
