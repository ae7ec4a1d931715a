import QtQuick
import QtQuick.Layouts
import Styles
import zuv.utility 1.0
import Components as Components
import "Utility.js" as Utility

// Which call a transcript belongs to: its direction, the other party and
// when it was.
RowLayout {
    id: transcriptionHeader

    property string direction: "IN"
    property string remoteName: ""
    property string remoteNumber: ""
    property var callDate: null
    property color textColor: CurrentStyle.object.listDelegate.textNormalColor

    readonly property string title: remoteName !== "" ? remoteName : remoteNumber

    spacing: 12

    Components.CircleIcon {
        objectName: "directionIcon"
        source: ZUVUtility.getImage(transcriptionHeader.direction === "OUT" ? "call_made.svg" : "call_received.svg")
        color: CurrentStyle.object.basics.answerColor
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 2

        Text {
            objectName: "titleText"
            Layout.fillWidth: true
            text: transcriptionHeader.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.family: Fonts.medium
            font.pixelSize: 14
            color: transcriptionHeader.textColor
        }
        Text {
            objectName: "numberText"
            Layout.fillWidth: true
            visible: transcriptionHeader.remoteName !== "" && text !== ""
            text: transcriptionHeader.remoteNumber
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.family: Fonts.regular
            font.pixelSize: 12
            color: transcriptionHeader.textColor
            opacity: 0.7
        }
        Text {
            objectName: "dateText"
            Layout.fillWidth: true
            visible: text !== ""
            text: Utility.formatDate(transcriptionHeader.callDate)
            font.family: Fonts.regular
            font.pixelSize: 12
            color: transcriptionHeader.textColor
            opacity: 0.7
        }
    }
}
