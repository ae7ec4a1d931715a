/*
 * Derives the input, output and ring views from one list of engine devices by row filters, so
 * filling that list feeds all three; the system's ring outputs are a separate list without a view.
 */
#include "sip/audiodevicelists.h"

#include "sip/audiodevice.h"

namespace zuv {

audioDeviceLists::audioDeviceLists(QObject* parent)
    : QObject(parent)
{
    m_audioDevices.setObjectName(QStringLiteral("audioDevicesListModel"));
    m_qtRingAudioDevices.setObjectName(QStringLiteral("qtRingAudioDevicesListModel"));
    const auto deviceFilter = [this](bool (audioDevice::*passes)() const) {
        // Captures passes by value, since the filter outlives this constructor. The row counts in
        // m_audioDevices, the views' source; an entry that is no audioDevice is left out.
        return [this, passes](int row) {
            const QSharedPointer<audioDevice> device = m_audioDevices.getAt(row).objectCast<audioDevice>();
            return device && (device.data()->*passes)();
        };
    };
    for (listProxy* view : {&m_inputAudioDevices, &m_outputAudioDevices, &m_ringAudioDevices})
        view->setSourceModel(&m_audioDevices);
    m_inputAudioDevices.setFilterFunction(deviceFilter(&audioDevice::isInput));
    m_outputAudioDevices.setFilterFunction(deviceFilter(&audioDevice::isOutput));
    m_ringAudioDevices.setFilterFunction(deviceFilter(&audioDevice::isOutput));
}

audioPreferences::deviceLists audioDeviceLists::preferenceLists()
{
    // Filled by position, so the order must match the members of deviceLists.
    return {&m_audioDevices, &m_inputAudioDevices, &m_outputAudioDevices, &m_qtRingAudioDevices};
}

} // namespace zuv
