import QtQuick
import Styles

MouseArea {
    id: tabButton

    property TabBarStyle style: CurrentStyle.object.tabBar
    property string tip: ""
    property string text: ""
    property bool checked: false
    property alias fontPixelSize: __label.font.pixelSize
    property alias additionalButtons: __additionalButtons.sourceComponent
    property alias unreadDot: __unreadDot
    property alias leftPadding: __label.leftPadding
    property alias rightPadding: __label.rightPadding

    readonly property ButtonStyle __buttonStyle: style.buttonStyle
    // Room the badge takes beside the text while it shows.
    readonly property int __badgeGap: 2
    readonly property real __badgeRoom: __unreadDot.visible ? __badgeGap + __unreadDot.width : 0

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

        // Text and badge stand together in the middle.
        anchors.centerIn: parent
        anchors.horizontalCenterOffset: -tabButton.__badgeRoom / 2
        width: Math.min(implicitWidth, tabButton.width - tabButton.__badgeRoom)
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

    // Beside the text's top right corner, clear of its last letter; the dot
    // moves itself up and down.
    Item {
        x: __label.x + __label.width - __label.rightPadding + tabButton.__badgeGap
        y: __label.y + __label.topPadding - __unreadDot.height / 2

        CounterDot {
            id: __unreadDot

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
