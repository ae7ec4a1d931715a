import QtQuick
import QtQuick.Layouts
import Styles
import Components as Components
import zuv.messaging

// The transcript of the selected voicemail, opened from the voicemail rows.
Components.Popup {
    id: transcriptPopup

    property string remoteName: ""
    property string remoteNumber: ""
    property var callDate: null
    property string direction: "IN"

    readonly property string transcriptText: ZUVMessaging.selectedVoicemail?.transcriptText ?? ""
    readonly property string text: transcriptText !== "" ? transcriptText
                                                         : qsTr("Unfortunately we could not read the transcript")
    readonly property alias actions: actions

    objectName: "voicemailTranscriptPopup"
    title: qsTr("AI Transcript")

    ColumnLayout {
        width: 520
        height: 380
        spacing: 14

        TranscriptionHeader {
            Layout.fillWidth: true
            direction: transcriptPopup.direction
            remoteName: transcriptPopup.remoteName
            remoteNumber: transcriptPopup.remoteNumber
            callDate: transcriptPopup.callDate
            textColor: transcriptPopup.style.defaultTextColor
        }

        Flickable {
            id: textFlick
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: transcriptArea.implicitHeight
            boundsBehavior: Flickable.StopAtBounds

            Components.SelectableTextArea {
                id: transcriptArea
                objectName: "transcriptText"
                width: textFlick.width
                // Heard from the caller's message.
                textFormat: TextEdit.PlainText
                text: transcriptPopup.text
                font.pixelSize: 14
                color: transcriptPopup.style.defaultTextColor
            }
        }

        TranscriptActions {
            id: actions
            subjectBase: qsTr("AI Transcript")
            remoteName: transcriptPopup.remoteName
            remoteNumber: transcriptPopup.remoteNumber
            callDate: transcriptPopup.callDate
            withType: transcriptPopup.direction !== ""
            direction: transcriptPopup.direction
            body: transcriptPopup.text + "\n"
            emailDiagnostics: "transcriptPopup_emailTranscript"
            copyDiagnostics: "transcriptPopup_copyTranscript"
        }
    }
}
