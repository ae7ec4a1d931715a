import QtQuick
import ModuleSpecificComponents.CallFlowControl as CallFlowControl

// A company sound file recorded with the microphone and uploaded; the page
// stays, and tells why, when the platform does not take it.
CallFlowControl.Recording {
    id: soundRecording

    // The sound-files manager.
    property var manager: null
    property bool uploading: false

    function save() {
        if (!canSave || !manager || uploading)
            return
        errorText = ""
        uploading = true
        manager.uploadRecording(name, description, fileName)
    }

    Connections {
        target: soundRecording.manager
        enabled: soundRecording.uploading
        ignoreUnknownSignals: true

        function onRecordingUploadingFinished() {
            soundRecording.uploading = false
        }

        function onRecordingUploadingFailed(reason) {
            soundRecording.uploading = false
            soundRecording.errorText = qsTr("The recording was not saved: %1").arg(reason)
        }
    }
}
