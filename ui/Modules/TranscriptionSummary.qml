import QtQuick
import QtQuick.Controls as Controls
import QtQuick.Layouts
import Styles
import zuv.utility 1.0
import Components as Components
import ModuleSpecificComponents.Transcriptions as Transcriptions
import zuv.messaging

// A call's transcript in full: its AI summaries and every segment, to read,
// send or copy.
Components.Module {
    id: transcriptionSummary

    // The transcripts manager (a zuv::transcriptions).
    property var manager: ZUVMessaging.transcriptionsManager
    readonly property ZUVTranscription transcription: ZUVMessaging.selectedTranscription as ZUVTranscription
    readonly property string remoteName: transcription?.remoteName ?? ""
    readonly property string remoteNumber: transcription?.remoteNumber ?? ""
    readonly property var callDate: transcription?.callDate ?? null
    readonly property string direction: transcription?.direction ?? ""
    readonly property bool hasQueueId: transcription?.hasQueueId ?? false
    readonly property alias currentTab: tabBar.currentIndex
    readonly property alias summaryView: summaryView
    readonly property alias summaryActions: summaryActions
    readonly property alias transcriptActions: transcriptActions

    // The dashboards navigate on (previousModuleName and initData as every
    // module's close passes them).
    signal close(string previousModuleName, var initData)

    function __askRemove() {
        Components.Shell.madeMessageBox()?.show(qsTr("Information"),
                                                qsTr("Are you sure you want to remove this transcript?"),
                                                true, true, removeAnswer)
    }

    objectName: "transcriptionSummary"
    title: qsTr("AI Transcript")

    Connections {
        id: removeAnswer
        enabled: false
        ignoreUnknownSignals: true

        function onOkClicked() {
            const id = transcriptionSummary.transcription?.id ?? ""
            if (id !== "")
                transcriptionSummary.manager.qmlRemoveTranscription(id)
            transcriptionSummary.close("", {})
        }
    }

    header: Components.ModuleHeaderBar {
        title: transcriptionSummary.title
        onBackClicked: transcriptionSummary.close("", {})

        Components.ToolButton {
            id: moreButton
            objectName: "moreButton"
            style: CurrentStyle.object.module.headerButtonStyle
            visible: transcriptionSummary.transcription !== null && !transcriptionSummary.transcription.hasQueueId
            iconSource: ZUVUtility.getImage("more_vert.svg")
            tip: qsTr("More options")
            onClicked: moreMenu.popup(moreButton, 0, moreButton.height)

            Components.ContextMenu {
                id: moreMenu
                objectName: "moreMenu"

                Controls.Action {
                    objectName: "removeAction"
                    text: qsTr("Remove")
                    onTriggered: transcriptionSummary.__askRemove()
                }
            }
        }
    }

    content: ColumnLayout {
        anchors.fill: parent
        anchors.margins: 20
        spacing: 14

        Components.TabBar {
            id: tabBar
            objectName: "transcriptTabs"
            Layout.fillWidth: true
            Layout.preferredHeight: 42

            Components.TabButton {
                objectName: "summaryTab"
                text: qsTr("SUMMARY")
            }
            Components.TabButton {
                objectName: "fullTranscriptTab"
                text: qsTr("FULL TRANSCRIPT")
            }
        }

        StackLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: tabBar.currentIndex

            ColumnLayout {
                spacing: 14

                Transcriptions.TranscriptionHeader {
                    Layout.fillWidth: true
                    direction: transcriptionSummary.direction
                    remoteName: transcriptionSummary.remoteName
                    remoteNumber: transcriptionSummary.remoteNumber
                    callDate: transcriptionSummary.callDate
                }

                Transcriptions.SummaryView {
                    id: summaryView
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    transcription: transcriptionSummary.transcription
                }

                Transcriptions.TranscriptActions {
                    id: summaryActions
                    enabled: transcriptionSummary.transcription !== null
                    subjectBase: qsTr("AI Summary")
                    remoteName: transcriptionSummary.remoteName
                    remoteNumber: transcriptionSummary.remoteNumber
                    callDate: transcriptionSummary.callDate
                    // Written only for a type that applies.
                    withType: callType !== ""
                    hasQueueId: transcriptionSummary.hasQueueId
                    direction: transcriptionSummary.direction
                    body: summaryView.text + "\n"
                    emailDiagnostics: "transcriptDetails_emailSummary"
                    copyDiagnostics: "transcriptDetails_copySummary"
                }
            }

            ColumnLayout {
                spacing: 14

                Transcriptions.TranscriptActions {
                    id: transcriptActions
                    enabled: transcriptionSummary.transcription !== null
                    subjectBase: qsTr("AI Transcript")
                    remoteName: transcriptionSummary.remoteName
                    remoteNumber: transcriptionSummary.remoteNumber
                    callDate: transcriptionSummary.callDate
                    // Written only for a type that applies.
                    withType: callType !== ""
                    hasQueueId: transcriptionSummary.hasQueueId
                    direction: transcriptionSummary.direction
                    body: segmentList.transcriptLines
                    emailDiagnostics: "transcriptDetails_emailTranscript"
                    copyDiagnostics: "transcriptDetails_copyTranscript"
                }

                Transcriptions.SegmentList {
                    id: segmentList
                    objectName: "segmentList"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    segments: transcriptionSummary.transcription?.messages ?? null
                }
            }
        }
    }
}
