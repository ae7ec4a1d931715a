import QtQuick
import zuv.enums 1.0
import Components as Components
import zuv.shell

// Tells the user that the softphone cannot use their audio devices: on the
// SIP facade's microphone errors, and at once when it is made while the
// engine already lacks a capture or a playback device (the error of that
// came before any dashboard existed).
Item {
    id: microphoneProblem

    // The SIP facade: its error signal and the notice of missing devices.
    property QtObject sip: ZUVShell.sip
    // The engine library's status of a capture-device error.
    readonly property int captureDeviceStatus: 450001

    function show() {
        Components.Shell.madeMessageBox()?.show(qsTr("Error"),
                        qsTr("There seems to be a problem accessing your Microphone. Please check that it's connected properly and that it is allowed to be used in Microphone Privacy Settings"),
                        true, false, null)
    }

    function takeError(code, status) {
        if (code !== SipError.Microphone && status !== captureDeviceStatus)
            return
        // Told now: a dashboard made later does not tell it again.
        sip?.takeAudioDevicesNotice()
        show()
    }

    visible: false

    Component.onCompleted: {
        if (sip?.takeAudioDevicesNotice() ?? false)
            show()
    }

    Connections {
        target: microphoneProblem.sip

        function onError(code, status) {
            microphoneProblem.takeError(code, status)
        }
    }
}
