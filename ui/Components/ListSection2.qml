import QtQuick
import zuv.utility 1.0
import Styles

// The header of a group of module entries on the module's header colour,
// with an expand control.
Rectangle {
    id: listSection

    property alias text: titleText.text
    property bool expanded: true
    property Component additionalButtons
    property alias __fontPixelSize: titleText.font.pixelSize

    signal expandClicked()

    implicitHeight: 40
    color: CurrentStyle.object.module.headerBackgroundColor
    radius: CurrentStyle.object.module.radius

    Text {
        id: titleText
        anchors {
            left: parent.left
            right: buttonsLoader.left
            leftMargin: 14
            rightMargin: 14
            verticalCenter: parent.verticalCenter
        }
        elide: Text.ElideRight
        font.family: Fonts.bold
        font.bold: true
        font.pixelSize: 14
        color: CurrentStyle.object.module.headerTextColor
    }

    Loader {
        id: buttonsLoader
        anchors.right: expandArea.left
        anchors.verticalCenter: parent.verticalCenter
        sourceComponent: listSection.additionalButtons
    }

    MouseArea {
        id: expandArea
        objectName: "expandArea"
        anchors.right: parent.right
        width: 40
        height: parent.height
        cursorShape: Qt.PointingHandCursor
        onClicked: listSection.expandClicked()

        SvgIcon {
            anchors.centerIn: parent
            iconSize: 14
            source: ZUVUtility.getImage("arrow_drop_down.svg")
            color: CurrentStyle.object.dropIndicator.iconNormalColor
            iconRotation: listSection.expanded ? 0 : -90
        }
    }
}
