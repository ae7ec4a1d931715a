pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Styles
import zuv.utility 1.0
import zuv.routing
import Components as Components
import ModuleSpecificComponents.CallFlowControl as CallFlowControl

// The sounds of the switch opened on the call-flow list: which of them
// plays while it is on and while it is off, each to be heard, and a new
// one recorded.
Components.Module {
    id: cfcDetails

    // The zuv::cfc opened.
    readonly property ZUVCfc cfc: ZUVRouting.selectedCfc as ZUVCfc
    readonly property bool activeTab: tabs.currentIndex === 0
    readonly property ZUVCfcSound selectedSound: !cfc ? null : activeTab ? cfc.selectedSoundActive : cfc.selectedSoundInactive
    // Rows of a destination that is no sound stay disabled: the desktop sets sounds only.
    readonly property bool rowsEnabled: selectedSound !== null
        && (activeTab ? cfc?.permissionUpdate ?? false : cfc?.permissionUpdateInactive ?? false)
    property bool recordingShown: false
    // Why the last play or upload failed; empty while none did.
    property string errorText: ""
    readonly property alias tabs: tabs
    readonly property alias soundList: soundList
    readonly property alias player: player
    readonly property alias recording: recording

    signal close(string previousModuleName, var initData)

    function choose(sound) {
        if (activeTab)
            cfc.selectedSoundActive = sound
        else
            cfc.selectedSoundInactive = sound
        cfc.patchSounds()
    }

    function play(sound) {
        errorText = ""
        playListener.target = sound
        sound.download()
    }

    function saveRecording() {
        if (!recording.canSave || !cfc)
            return
        uploadListener.target = cfc
        cfc.uploadRecording(recording.name, recording.description, recording.fileName)
        recordingShown = false
    }

    objectName: "callFlowControlDetails"
    title: qsTr("CFC details")

    Connections {
        id: playListener
        target: null
        ignoreUnknownSignals: true

        function onDownloadFinished(fileName) {
            playListener.target = null
            player.visible = true
            player.play(fileName)
        }

        function onDownloadFailed(reason) {
            playListener.target = null
            cfcDetails.errorText = qsTr("The sound could not be played: %1").arg(reason)
        }
    }

    Connections {
        id: uploadListener
        target: null
        ignoreUnknownSignals: true

        function onUploadFailed(reason) {
            cfcDetails.errorText = qsTr("The recording was not saved: %1").arg(reason)
        }
    }

    header: Components.ModuleHeaderBar {
        title: cfcDetails.recordingShown ? qsTr("New recording") : cfcDetails.cfc?.name ?? ""
        onBackClicked: {
            if (cfcDetails.recordingShown)
                cfcDetails.recordingShown = false
            else
                cfcDetails.close("", {})
        }

        Components.ToolButton {
            objectName: "recordButton"
            width: 50
            height: 50
            visible: !cfcDetails.recordingShown
            enabled: cfcDetails.cfc !== null
            style: CurrentStyle.object.module.headerButtonStyle
            iconSource: ZUVUtility.getImage("record.svg")
            iconSize: 18
            tip: qsTr("Record")
            onClicked: {
                recording.reset()
                cfcDetails.recordingShown = true
            }
        }

        Components.ToolButton {
            objectName: "saveButton"
            width: 50
            height: 50
            visible: cfcDetails.recordingShown
            enabled: recording.canSave
            style: CurrentStyle.object.module.headerButtonStyle
            iconSource: ZUVUtility.getImage("save.svg")
            iconSize: 18
            tip: qsTr("Save")
            onClicked: cfcDetails.saveRecording()
        }
    }

    content: Item {
        anchors.fill: parent

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 12
            // Faded out rather than hidden under the recording page: a hidden
            // tab bar loses its tabs' widths.
            opacity: cfcDetails.recordingShown ? 0 : 1
            enabled: !cfcDetails.recordingShown
            spacing: 8

            Components.TabBar {
                id: tabs
                objectName: "destinationTabs"
                Layout.fillWidth: true
                Layout.preferredHeight: 42

                Components.TabButton {
                    objectName: "activeTab"
                    text: qsTr("DESTINATION WHEN ACTIVE")
                }

                Components.TabButton {
                    objectName: "inactiveTab"
                    text: qsTr("DESTINATION WHEN INACTIVE")
                }
            }

            Components.AnimatedListView {
                id: soundList
                objectName: "soundList"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                spacing: 2
                boundsBehavior: Flickable.StopAtBounds
                model: cfcDetails.cfc?.sounds ?? null

                delegate: CallFlowControl.SoundfileDelegate {
                    width: ListView.view.width
                    enabled: cfcDetails.rowsEnabled
                    selectedSound: cfcDetails.selectedSound
                    onChosen: cfcDetails.choose(listItem)
                    onPlayClicked: cfcDetails.play(listItem)
                }
            }

            Components.Label {
                objectName: "errorText"
                Layout.fillWidth: true
                visible: text !== ""
                error: true
                wrapMode: Text.Wrap
                text: cfcDetails.errorText
            }

            Components.Recorder {
                id: player
                objectName: "player"
                Layout.fillWidth: true
                visible: false
                playerOnly: true
                fileName: ""
            }
        }

        CallFlowControl.Recording {
            id: recording
            objectName: "recording"
            anchors.fill: parent
            anchors.margins: 12
            visible: cfcDetails.recordingShown
        }
    }
}
