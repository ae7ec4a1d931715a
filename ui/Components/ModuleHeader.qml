import QtQuick
import zuv.utility 1.0
import Styles

// The older module header: a title on the header colour, extra buttons and
// an optional close button at the right.
Rectangle {
    id: moduleHeader

    property bool closeButtonVisible: false
    property alias text: titleText.text
    property Component additionalButtons
    readonly property int headerTextEndXPos: titleText.x + titleText.implicitWidth

    signal closeClicked()

    implicitHeight: 44
    radius: CurrentStyle.object.module.radius
    color: CurrentStyle.object.module.headerBackgroundColor

    // Rounded at the top only: a square strip covers the lower corners.
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: Math.max(0, parent.height - moduleHeader.radius)
        color: moduleHeader.color
    }

    Text {
        id: titleText
        objectName: "title"
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(0, Math.min(implicitWidth, buttons.x - x))
        elide: Text.ElideRight
        font.family: Fonts.bold
        font.bold: true
        font.pixelSize: 14
        color: CurrentStyle.object.module.headerTextColor
    }

    Row {
        id: buttons
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter

        Loader {
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: moduleHeader.additionalButtons
        }

        ToolButton {
            objectName: "closeButton"
            width: 44
            height: 44
            visible: moduleHeader.closeButtonVisible
            style: CurrentStyle.object.module.headerButtonStyle
            iconSource: ZUVUtility.getImage("close.svg")
            onClicked: moduleHeader.closeClicked()
        }
    }
}
