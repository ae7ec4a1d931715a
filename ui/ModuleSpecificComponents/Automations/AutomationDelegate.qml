import QtQuick
import QtQuick.Layouts
import Styles
import zuv.objects 1.0
import zuv.utility 1.0
import Components as Components

// One automation in the list: its name, what it does, and the button that
// removes it once the user confirmed.
Rectangle {
    id: automationDelegate

    required property ZUVAutomation listItem
    readonly property ListDelegateStyle __style: CurrentStyle.object.listDelegate
    readonly property var __actionTexts: [qsTr("Open Application"), qsTr("Open Web page"), qsTr("Copy to clipboard")]

    signal clicked()
    signal removeClicked()

    implicitHeight: 60
    radius: 12
    color: rowArea.pressed ? __style.backgroundPressedColor
         : rowArea.containsMouse ? __style.backgroundHoveredColor : CurrentStyle.object.module.backgroundColor2

    MouseArea {
        id: rowArea
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: automationDelegate.clicked()
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 10
        spacing: 10

        Text {
            objectName: "nameText"
            Layout.preferredWidth: 160
            elide: Text.ElideRight
            textFormat: Text.PlainText
            font.family: Fonts.bold
            font.pixelSize: 14
            color: automationDelegate.__style.textNormalColor
            text: automationDelegate.listItem?.name ?? ""
        }

        Components.SvgIcon {
            iconSize: 18
            source: ZUVUtility.getImage("flash_on.svg")
            color: automationDelegate.__style.iconNormalColor
        }

        Text {
            objectName: "actionText"
            Layout.fillWidth: true
            elide: Text.ElideRight
            textFormat: Text.PlainText
            font.family: Fonts.regular
            font.pixelSize: 13
            color: automationDelegate.__style.subTextNormalColor
            text: automationDelegate.__actionTexts[automationDelegate.listItem?.actionType ?? -1] ?? qsTr("Unknown")
        }

        Components.RoundButton {
            objectName: "removeButton"
            size: 28
            iconSize: 16
            dropShadow: false
            iconSource: ZUVUtility.getImage("close.svg")
            tip: qsTr("Remove")
            onClicked: automationDelegate.removeClicked()
        }
    }
}
