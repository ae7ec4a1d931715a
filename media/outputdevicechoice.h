#pragma once

#include <QAudioDevice>
#include <QPointer>
#include <QString>

#include <optional>

namespace zuv {

class listProxy;
class settings;

// Which output device the players and tones of the process use: the name
// the selected local user chose, looked up in the hub's outputAudioDevices
// view (audio device entries) and then among the framework's outputs. The
// hub lives above this layer, so the application hands both over once at
// start.
class outputDeviceChoice
{
public:
    // A player traces its search and needs a default output to fall back
    // on; a tone searches quietly and takes the default output as it is.
    enum class purpose { playback, tone };

    // Where every later choice reads from; either may be null.
    static void install(settings* store, listProxy* devices);

    // The device to play on, with its log records under moduleName: the
    // first framework output whose description begins with the chosen
    // view item's name, else the default output. Nothing when the view is
    // empty, or for playback when there is no default output either.
    static std::optional<QAudioDevice> choose(const QString& moduleName, purpose use);

private:
    static std::optional<QString> chosenName(const QString& moduleName);
    static QAudioDevice matchingOutput(const QString& name, const QString& moduleName, purpose use);

    static QPointer<settings>& store();
    static QPointer<listProxy>& devices();
};

} // namespace zuv
