import QtQuick
import zuv.utility 1.0
import Styles
import zuv.settings

// The module header of today: back button, title and buttons on the
// module's background. Outside fullscreen they sit 10 px higher, in line
// with the main search bar above the module's rounded top.
Item {
    id: headerBar

    default property alias buttons: buttonRow.children
    property alias title: titleText.text
    property bool backButtonVisible: true
    property bool titleLeftAligned: false
    readonly property bool titleOnLeft: titleLeftAligned && !backButtonVisible
    property int yOffset: (ZUVSettings.selectedUserShared.fullscreenMode ?? false) ? 0 : -10

    readonly property int leftMargin: 14
    readonly property int rightMargin: 0
    readonly property int titleMargin: 8
    readonly property int leftWidth: leftMargin + (backButtonVisible ? backButton.width : 0)
    readonly property int rightWidth: rightMargin + buttonRow.width
    readonly property int sideWidth: Math.max(leftWidth, rightWidth)
    readonly property int availableTitleWidth: Math.max(0, titleOnLeft
        ? width - leftMargin - titleMargin - rightWidth
        : width - 2 * sideWidth - 2 * titleMargin)

    signal backClicked()

    // As wide as the module's frame it heads.
    width: parent ? parent.width : 0
    implicitHeight: 50

    ToolButton {
        id: backButton
        objectName: "backButton"
        x: headerBar.leftMargin
        anchors.verticalCenter: parent.verticalCenter
        anchors.verticalCenterOffset: headerBar.yOffset
        width: 50
        height: 50
        visible: headerBar.backButtonVisible
        style: CurrentStyle.object.module.headerButtonStyle
        iconSource: ZUVUtility.getImage("arrow_back.svg")
        iconSize: 18
        tip: qsTr("Back")
        onClicked: headerBar.backClicked()
    }

    Text {
        id: titleText
        objectName: "title"
        x: headerBar.titleOnLeft ? headerBar.leftMargin : (headerBar.width - width) / 2
        anchors.verticalCenter: parent.verticalCenter
        anchors.verticalCenterOffset: headerBar.yOffset
        width: Math.min(implicitWidth, headerBar.availableTitleWidth)
        visible: text !== ""
        elide: Text.ElideRight
        font.family: Fonts.regular
        font.pixelSize: 14
        color: CurrentStyle.object.module.defaultTextColor
    }

    Row {
        id: buttonRow
        objectName: "buttonRow"
        anchors.right: parent.right
        anchors.rightMargin: headerBar.rightMargin
        anchors.verticalCenter: parent.verticalCenter
        anchors.verticalCenterOffset: headerBar.yOffset
    }
}
