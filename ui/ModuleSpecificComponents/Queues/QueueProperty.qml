import QtQuick
import Styles
import Components as Components

// A small icon with a short text beside it, the building block of the queue
// rows; the whole item is clickable.
MouseArea {
    id: queueProperty

    property string tip: ""
    property string iconSource: ""
    property int iconSize: 16
    property string text: ""
    property int spacing: 4

    readonly property ListDelegateStyle __style: CurrentStyle.object.listDelegate

    implicitWidth: icon.width + spacing + label.implicitWidth
    implicitHeight: Math.max(iconSize, label.implicitHeight)
    hoverEnabled: true
    cursorShape: Qt.PointingHandCursor

    Components.SvgIcon {
        id: icon
        anchors.verticalCenter: parent.verticalCenter
        source: queueProperty.iconSource
        iconSize: queueProperty.iconSize
        color: queueProperty.__style.iconNormalColor
    }

    Text {
        id: label
        objectName: "propertyText"
        anchors.left: icon.right
        anchors.leftMargin: queueProperty.spacing
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: queueProperty.text
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.family: Fonts.regular
        font.pixelSize: 11
        color: queueProperty.__style.textNormalColor
    }

    Components.ToolTip {
        visible: queueProperty.containsMouse && queueProperty.tip !== ""
        text: queueProperty.tip
    }
}
