pragma ComponentBehavior: Bound

import QtQuick
import Components as Components
import ModuleSpecificComponents.Voicemails as Voicemails
import ModuleSpecificComponents.Recordings as Recordings
import zuv.messaging
import zuv.calls

// The user's stored call recordings, newest first.
Item {
    id: recordingsPage

    objectName: "recordings"

    // The recordings manager (a case may hand in its own).
    property var manager: ZUVMessaging.recordingsManager
    readonly property alias playableList: playableList

    Voicemails.PlayableList {
        id: playableList
        saveFileName: "recording.wav"
        anchors.fill: parent
        manager: recordingsPage.manager
        model: ZUVMessaging.recordings
        removeAllQuestion: qsTr("Are you sure you want to remove all recordings?")

        delegate: Recordings.RecordingDelegate {
            width: ListView.view.width
            onPlayClicked: playableList.playFrom(listItem)
            onRemoveClicked: recordingsPage.manager?.qmlRemoveRecording(listItem)
            onDownloadClicked: playableList.saveFrom(listItem)
            onCallClicked: ZUVCalls.callsManager.call(listItem.remoteCallerId, null)
        }
    }
}
