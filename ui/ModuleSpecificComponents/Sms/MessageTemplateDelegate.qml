import QtQuick
import QtQuick.Layouts
import Styles
import zuv.messaging
import zuv.utility 1.0
import Components as Components

// One template in the templates popup: its name over its text, and the
// button that removes it once the user confirmed.
Rectangle {
    id: templateDelegate

    // The zuv::messageTemplate shown.
    required property ZUVMessageTemplate listItem
    readonly property ListDelegateStyle __style: CurrentStyle.object.listDelegate

    signal clicked()
    signal removeClicked()

    implicitHeight: 64
    radius: 12
    color: rowArea.pressed ? __style.backgroundPressedColor
         : rowArea.containsMouse ? __style.backgroundHoveredColor : CurrentStyle.object.module.backgroundColor2

    MouseArea {
        id: rowArea
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: templateDelegate.clicked()
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 8
        spacing: 8

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            Text {
                objectName: "nameText"
                Layout.fillWidth: true
                elide: Text.ElideRight
                textFormat: Text.PlainText
                font.family: Fonts.bold
                font.pixelSize: 14
                color: templateDelegate.__style.textNormalColor
                text: templateDelegate.listItem?.name ?? ""
            }

            Text {
                objectName: "templateText"
                Layout.fillWidth: true
                elide: Text.ElideRight
                maximumLineCount: 1
                textFormat: Text.PlainText
                font.family: Fonts.regular
                font.pixelSize: 13
                color: templateDelegate.__style.subTextNormalColor
                // One line: the text's own line breaks would make more.
                text: (templateDelegate.listItem?.text ?? "").replace(/\s+/g, " ")
            }
        }

        Components.ToolButton {
            objectName: "removeButton"
            Layout.preferredWidth: 30
            Layout.preferredHeight: 30
            iconSize: 20
            style: CurrentStyle.object.toolButton5
            iconSource: ZUVUtility.getImage("delete.svg")
            tip: qsTr("Remove")
            onClicked: templateDelegate.removeClicked()
        }
    }
}
