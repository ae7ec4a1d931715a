import QtQuick
import QtQuick.Layouts
import Styles
import Components as Components
import "Utility.js" as Utility
import "../../Diagnostics.js" as Diagnostics
import zuv.messaging
import zuv.shell

// The AI summary of a call's transcript, opened from the call rows.
Components.Popup {
    id: summaryPopup

    // The transcripts manager (a zuv::transcriptions) that fetches it.
    property var manager: ZUVMessaging.transcriptionsManager
    property string remoteName: ""
    property string remoteNumber: ""
    property var callDate: null
    property string direction: "IN"
    property alias shortVersion: summaryView.shortVersion
    property bool showMoreVisible: true

    readonly property ZUVTranscription transcription: ZUVMessaging.selectedTranscription as ZUVTranscription
    readonly property alias summaryView: summaryView
    readonly property alias actions: actions
    readonly property var __diagnostics: Diagnostics

    // "hideShowMore" opens it without the way to the full transcript.
    function show(mode) {
        showMoreVisible = mode !== "hideShowMore"
        open()
    }

    // mode as for show().
    function openFor(transcriptionId, callDirection, name, number, date, mode) {
        direction = callDirection
        remoteName = name ?? ""
        remoteNumber = number ?? ""
        callDate = date ?? null
        shortVersion = true
        manager.requestTranscription(transcriptionId)
        show(mode)
    }

    function showMore() {
        __diagnostics.sendDiagnosticsText("SummaryPopup_showDetails")
        if (transcription) {
            transcription.remoteName = remoteName
            transcription.remoteNumber = remoteNumber
            transcription.callDate = Utility.isDate(callDate) ? callDate : new Date(NaN)
            transcription.direction = direction
        }
        ZUVShell.navigateTo("transcriptionSummary")
        close()
    }

    objectName: "transcriptionSummaryPopup"
    title: qsTr("AI Summary")

    ColumnLayout {
        width: 520
        height: 420
        spacing: 14

        TranscriptionHeader {
            Layout.fillWidth: true
            direction: summaryPopup.direction
            remoteName: summaryPopup.remoteName
            remoteNumber: summaryPopup.remoteNumber
            callDate: summaryPopup.callDate
            textColor: summaryPopup.style.defaultTextColor
        }

        SummaryView {
            id: summaryView
            Layout.fillWidth: true
            Layout.fillHeight: true
            transcription: summaryPopup.transcription
            fetchFailed: summaryPopup.manager.fetchFailed
            textColor: summaryPopup.style.defaultTextColor
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 10

            TranscriptActions {
                id: actions
                enabled: summaryPopup.transcription !== null
                subjectBase: qsTr("AI Summary")
                remoteName: summaryPopup.remoteName
                remoteNumber: summaryPopup.remoteNumber
                callDate: summaryPopup.callDate
                withType: summaryPopup.direction !== ""
                hasQueueId: summaryPopup.transcription?.hasQueueId ?? false
                direction: summaryPopup.direction
                body: summaryView.text + "\n"
                emailDiagnostics: "summaryPopup_emailSummary"
                copyDiagnostics: "summaryPopup_copySummary"
            }

            Item { Layout.fillWidth: true }

            Components.RectButton {
                objectName: "showMoreButton"
                visible: summaryPopup.showMoreVisible
                style: CurrentStyle.object.button3
                text: qsTr("Show more")
                onClicked: summaryPopup.showMore()
            }
        }
    }
}
