import QtQuick
import Styles
import zuv.settings

// The frame of a main-window screen: a header and a content area on a
// rounded card at most 800 px wide, centred; square and borderless in
// fullscreen mode.
ModuleBase {
    id: module

    property ModuleStyle style: CurrentStyle.object.module
    // The module's name, which the dashboards show above it.
    property string title
    property alias header: headerContent.children
    property alias content: contentArea.children
    readonly property int sectionSpacing: 0
    readonly property int radius: __fullscreen ? 0 : style.radius
    readonly property int borderWidth: __fullscreen ? 0 : 1
    readonly property int maximumWidth: 800
    readonly property bool __fullscreen: ZUVSettings.selectedUserShared.fullscreenMode ?? false

    fadeAnimationTarget: contentArea

    Rectangle {
        id: frame
        objectName: "moduleFrame"
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(module.width, module.maximumWidth)
        height: module.height
        color: module.style.backgroundColor1
        border.width: module.borderWidth
        border.color: module.style.borderColor
        radius: module.radius

        Item {
            id: headerArea
            width: parent.width
            height: headerContent.childrenRect.height
            visible: headerContent.children.length > 0

            // Rounded at the top only: a square strip covers the lower corners.
            Rectangle {
                anchors.fill: parent
                radius: module.radius
                color: module.style.headerBackgroundColor
            }

            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: Math.max(0, parent.height - module.radius)
                color: module.style.headerBackgroundColor
            }

            Item {
                id: headerContent
                width: parent.width
                height: childrenRect.height
            }
        }

        Item {
            id: contentArea
            objectName: "moduleContent"
            anchors {
                top: headerArea.visible ? headerArea.bottom : parent.top
                topMargin: headerArea.visible ? 0 : module.radius
                left: parent.left
                right: parent.right
                bottom: parent.bottom
                leftMargin: 5
                rightMargin: 5
                bottomMargin: 5
            }
        }
    }
}
