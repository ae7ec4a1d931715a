import QtQuick
import zuv.utility 1.0
import Styles

Item {
    id: popupHeader

    property alias title: titleText.text
    property alias closeButtonVisible: closeButton.visible
    property PopupWindowStyle style: CurrentStyle.object.popupWindow

    signal closeClicked()

    implicitHeight: 20

    Text {
        id: titleText
        anchors.left: parent.left
        anchors.right: closeButton.visible ? closeButton.left : parent.right
        anchors.verticalCenter: parent.verticalCenter
        elide: Text.ElideRight
        font.family: Fonts.medium
        // The three loaders share one family name: the weight picks the face.
        font.weight: Font.Medium
        font.pixelSize: 12
        font.letterSpacing: 0.5
        color: popupHeader.style.defaultTextColor
    }

    ToolButton {
        id: closeButton
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: 16
        height: 16
        style: CurrentStyle.object.toolButton2
        iconSource: ZUVUtility.getImage("close.svg")
        iconSize: 14
        tip: qsTr("Close")
        onClicked: popupHeader.closeClicked()
    }
}
