import QtQuick
import zuv.utility 1.0
import Styles

// The header of a group of list entries, with an optional expand control.
Item {
    id: listSection

    property ListSectionStyle style: CurrentStyle.object.listSection
    property alias text: titleText.text
    property alias fontSize: titleText.font.pixelSize
    property bool expanded: true
    property bool expandable: true
    property Component additionalButtons
    // What additionalButtons made, for its maker to tell it its state.
    readonly property alias buttons: buttonsLoader.item

    signal expandClicked()

    implicitHeight: 42

    Text {
        id: titleText
        anchors {
            left: parent.left
            right: buttonsLoader.left
            leftMargin: 12
            rightMargin: 12
            verticalCenter: parent.verticalCenter
        }
        elide: Text.ElideRight
        font.family: Fonts.medium
        font.weight: Font.Medium
        font.pixelSize: 12
        font.capitalization: Font.AllUppercase
        font.letterSpacing: 0.5
        color: listSection.style.textColor
    }

    Loader {
        id: buttonsLoader
        anchors.right: expandArea.visible ? expandArea.left : parent.right
        anchors.verticalCenter: parent.verticalCenter
        sourceComponent: listSection.additionalButtons
    }

    MouseArea {
        id: expandArea
        objectName: "expandArea"
        anchors.right: parent.right
        width: 40
        height: parent.height
        visible: listSection.expandable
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

    Rectangle {
        anchors {
            left: parent.left
            right: parent.right
            bottom: parent.bottom
            leftMargin: 12
            rightMargin: 12
        }
        height: 1
        color: listSection.style.headlightLineColor
    }
}
