import QtQuick
import QtQuick.Layouts
import Styles
import Components as Components
import zuv.settings
import zuv.messaging

// The short or the long AI summary of a transcript, with a waiting
// animation while the chosen one is still being written.
ColumnLayout {
    id: summaryView

    // The transcript shown; null shows nothing.
    property ZUVTranscription transcription: null
    property bool shortVersion: true
    // The transcript could not be fetched.
    property bool fetchFailed: false
    property color textColor: CurrentStyle.object.listDelegate.textNormalColor

    readonly property ZUVTranscriptionSummary summary: !transcription ? null
        : (shortVersion ? transcription.shortSummary : transcription.longSummary) as ZUVTranscriptionSummary
    readonly property bool failed: (summary?.state ?? "") === "failed"
    readonly property bool waiting: transcription !== null && !failed && (summary?.summary ?? "") === ""
    readonly property string text: {
        if (!transcription)
            return fetchFailed ? qsTr("The transcript could not be loaded.") : ""
        if (failed)
            return qsTr("Sorry, we couldn't generate a summary for this call.")
        return summary?.summary ?? ""
    }
    // What the text area shows: the text once its fade-in has begun.
    readonly property alias shownText: summaryText.text
    readonly property bool __animated: ZUVSettings.selectedUserShared.enableAnimations ?? false

    spacing: 12

    onTextChanged: {
        if (!__animated) {
            summaryText.text = text
            return
        }
        textFade.restart()
    }
    Component.onCompleted: summaryText.text = text

    SequentialAnimation {
        id: textFade
        NumberAnimation { target: summaryText; property: "opacity"; to: 0; duration: 50 }
        PropertyAction { target: summaryText; property: "text"; value: summaryView.text }
        NumberAnimation { target: summaryText; property: "opacity"; to: 1; duration: 350 }
    }

    Row {
        spacing: 10

        Components.RectButton {
            objectName: "shortButton"
            style: CurrentStyle.object.historyFilterButton
            checked: summaryView.shortVersion
            text: qsTr("Short")
            onClicked: summaryView.shortVersion = true
        }
        Components.RectButton {
            objectName: "longButton"
            style: CurrentStyle.object.historyFilterButton
            checked: !summaryView.shortVersion
            text: qsTr("Long")
            onClicked: summaryView.shortVersion = false
        }
    }

    Item {
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.minimumHeight: 120

        Flickable {
            id: textFlick
            anchors.fill: parent
            clip: true
            contentWidth: width
            contentHeight: summaryText.implicitHeight
            boundsBehavior: Flickable.StopAtBounds

            Components.SelectableTextArea {
                id: summaryText
                objectName: "summaryText"
                width: textFlick.width
                // Written by the platform from what the caller said.
                textFormat: TextEdit.PlainText
                font.pixelSize: 14
                color: summaryView.textColor
            }
        }

        Components.TranscriptionLoader {
            objectName: "summaryLoader"
            anchors.centerIn: parent
            visible: summaryView.waiting
            messages: [
                qsTr("Generating your summary..."),
                qsTr("Processing the transcription..."),
                qsTr("Almost ready with your summary!"),
                qsTr("Analyzing the conversation..."),
                qsTr("Putting the summary together...")
            ]
        }
    }
}
