import QtQuick
import QtQuick.Controls as Controls
import Styles

// A titled group in a rounded frame, the title led by an optional icon.
Controls.GroupBox {
    id: groupBox

    property GroupBoxStyle style: CurrentStyle.object.groupBox
    property alias labelExtras: extras.children
    property string iconSource: ""

    readonly property color __textColor: enabled ? style.textNormalColor : style.textDisabledColor

    topPadding: 40
    leftPadding: 40
    rightPadding: 20
    bottomPadding: 20

    background: Rectangle {
        color: "transparent"
        border.width: 1
        border.color: groupBox.style.lineColor
        radius: groupBox.style.radius
    }

    label: __label

    // Declared apart: the label's parts carry ids, which an inline label
    // (a deferred property) may not.
    property Item __label: Row {
        x: 10
        y: 10
        width: groupBox.width - x
        spacing: 10

        SvgIcon {
            anchors.verticalCenter: parent.verticalCenter
            iconSize: 20
            source: groupBox.iconSource
            color: groupBox.__textColor
        }

        Text {
            id: titleText
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            text: groupBox.title
            font.family: Fonts.medium
            font.weight: Font.Medium
            font.pixelSize: 11
            color: groupBox.__textColor
        }

        Row {
            id: extras
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, parent.width - x)
        }
    }

    // The content may hold several children; the group sizes to all of them.
    contentItem: Item {
        implicitWidth: childrenRect.width
        implicitHeight: childrenRect.height
    }
}
