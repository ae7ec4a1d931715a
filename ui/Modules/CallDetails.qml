import QtQuick
import QtQuick.Layouts
import zuv.objects 1.0
import zuv.calls
import Components as Components
import ModuleSpecificComponents.CallDetails as CallDetails
import ModuleSpecificComponents.Transcriptions as Transcriptions
import zuv.shell

// The selected call in full: who and how long, its controls, and the tabs
// of its live transcript and of the earlier calls with the same party.
// Without any call the queues' home view takes its place.
Components.Module {
    id: callDetails

    title: qsTr("Call details")
    readonly property ZUVCall call: ZUVCalls.selectedCall as ZUVCall
    readonly property alias currentTab: tabBar.currentIndex
    readonly property bool transcriptionAvailable: (call?.transcriptionId ?? "") !== ""

    function __leaveWithoutCalls() {
        if (ZUVCalls.calls.count === 0)
            ZUVShell.navigateTo("queueDetails")
    }

    objectName: "callDetails"

    Component.onCompleted: {
        tabBar.currentIndex = transcriptionAvailable ? 0 : 1
        __leaveWithoutCalls()
    }
    // A hidden tab cannot stay the current one.
    onTranscriptionAvailableChanged: {
        if (!transcriptionAvailable && tabBar.currentIndex === 0)
            tabBar.currentIndex = 1
    }

    Connections {
        target: ZUVCalls

        function onSelectedCallChanged() {
            callDetails.__leaveWithoutCalls()
        }
    }

    Connections {
        target: Components.Shell.globalSignals

        function onRequestInteractionsTab() {
            tabBar.currentIndex = 1
        }
    }

    header: CallDetails.CallHeader {
        width: callDetails.width
        call: callDetails.call
    }

    content: ColumnLayout {
        anchors.fill: parent
        spacing: 10

        Components.TabBar {
            id: tabBar
            objectName: "callDetailsTabs"
            Layout.fillWidth: true
            Layout.preferredHeight: 42

            Components.TabButton {
                objectName: "transcriptionTab"
                visible: callDetails.transcriptionAvailable
                text: qsTr("AI TRANSCRIPTION")
            }
            Components.TabButton {
                objectName: "interactionsTab"
                text: qsTr("INTERACTIONS")
            }
        }

        StackLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: tabBar.currentIndex

            Transcriptions.SegmentList {
                objectName: "transcriptionPlace"
                segments: callDetails.call?.transcriptionMessages ?? null
                live: ZUVCalls.callsManager.transcriptionStarted
            }
            CallDetails.Interactions {
                objectName: "interactionsPlace"
                call: callDetails.call
            }
        }
    }
}
