import QtQuick
import Styles

MouseArea {
    id: tabButton

    property QtObject style: CurrentStyle.object.tabBar
    property string tip: ""
    property string text: ""
    property bool checked: false
    property alias fontPixelSize: __label.font.pixelSize
    property alias additionalButtons: __additionalButtons.sourceComponent
    property alias unreadDot: __unreadDot
    property alias leftPadding: __label.leftPadding
    property alias rightPadding: __label.rightPadding

    readonly property QtObject __buttonStyle: style.buttonStyle

    implicitWidth: 100
    implicitHeight: 42
    hoverEnabled: true
    cursorShape: Qt.PointingHandCursor
    onClicked: switchTab()

    // Makes this the bar's current tab.
    function switchTab() {
        (parent as TabBar).__selectTab(tabButton)
    }

    Text {
        id: __label
        textFormat: Text.PlainText

        anchors.centerIn: parent
        width: Math.min(implicitWidth, tabButton.width)
        leftPadding: 14
        rightPadding: 14
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        text: tabButton.text
        font.family: Fonts.regular
        font.pixelSize: 12
        font.letterSpacing: 0.5
        color: !tabButton.enabled ? tabButton.__buttonStyle.textDisabledColor
             : tabButton.pressed || tabButton.checked ? tabButton.__buttonStyle.textPressedColor
             : tabButton.containsMouse ? tabButton.__buttonStyle.textHoveredColor
             : tabButton.__buttonStyle.textNormalColor
    }

    // Centred on the text's top right corner; the dot moves itself up and down.
    Item {
        x: __label.x + __label.width - __label.rightPadding
        y: __label.y + __label.topPadding - __unreadDot.height / 2

        CounterDot {
            id: __unreadDot

            x: -width / 2
            animateInterval: 19000
        }
    }

    Loader {
        id: __additionalButtons

        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
    }

    ToolTip {
        visible: tabButton.containsMouse && tabButton.tip !== ""
        text: tabButton.tip
    }
}
