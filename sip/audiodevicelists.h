#pragma once

#include "base/list.h"
#include "base/listproxy.h"
#include "sip/audiopreferences.h"

#include <QObject>

namespace zuv {

// The softphone's shared device collections: the engine's audio devices
// with the views of inputs, outputs and ring outputs, and the system's ring
// outputs. The preferences feature holds the one instance and gives QML its
// names; the audio preferences fill the lists.
class audioDeviceLists : public QObject
{
    Q_OBJECT

public:
    explicit audioDeviceLists(QObject* parent = nullptr);

    zuv::list* audioDevices() { return &m_audioDevices; }
    zuv::listProxy* inputAudioDevices() { return &m_inputAudioDevices; }
    zuv::listProxy* outputAudioDevices() { return &m_outputAudioDevices; }
    zuv::listProxy* ringAudioDevices() { return &m_ringAudioDevices; }
    zuv::list* qtRingAudioDevices() { return &m_qtRingAudioDevices; }

    // What the audio preferences fill and read.
    audioPreferences::deviceLists preferenceLists();

private:
    // Lists before the views over them, so that the views go first.
    zuv::list m_audioDevices;
    zuv::list m_qtRingAudioDevices;
    zuv::listProxy m_inputAudioDevices;
    zuv::listProxy m_outputAudioDevices;
    zuv::listProxy m_ringAudioDevices;
};

} // namespace zuv
