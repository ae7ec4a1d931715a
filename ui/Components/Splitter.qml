pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls as Controls
import zuv.utility 1.0
import Styles

// Divides its items with a dotted handle; with snapTo set, a released
// handle settles the first item on a whole number of snapTo-high rows.
Controls.SplitView {
    id: splitter

    property SplitterHandleStyle style: CurrentStyle.object.splitterHandle
    property color handleBackgroundColor: "transparent"
    property int snapTo: 0
    property Item snapAnchor: null
    readonly property int handleWidth: 10

    signal handleReleased()

    // The height the first item is given for the row nearest to where the
    // handle was let go, measured from the anchor.
    function __snappedHeight(height, offset) {
        const size = height - offset
        const lower = Math.floor(size / snapTo) * snapTo
        const nearest = size - lower < snapTo / 2 ? lower : lower + snapTo
        return nearest + offset + handleWidth / 2
    }

    function __release() {
        const first = itemAt(0)
        if (snapTo <= 0 || !first) {
            handleReleased()
            return
        }
        const offset = snapAnchor ? snapAnchor.mapToItem(first, 0, 0).y : 0
        snapAnimation.target = first
        snapAnimation.to = __snappedHeight(first.height, offset)
        snapAnimation.restart()
    }

    orientation: Qt.Vertical

    Controls.SplitView.minimumWidth: 1
    Controls.SplitView.minimumHeight: 1

    handle: Item {
        id: handle

        readonly property bool pressed: Controls.SplitHandle.pressed

        implicitWidth: splitter.handleWidth
        implicitHeight: splitter.handleWidth

        onPressedChanged: if (!pressed) splitter.__release()

        // Fades the handle's colour into the end of the first item. Neither
        // part is drawn while the colour is clear: it would show nothing.
        Rectangle {
            visible: splitter.handleBackgroundColor.a > 0
            x: splitter.orientation === Qt.Vertical ? 0 : -width
            y: splitter.orientation === Qt.Vertical ? -height : 0
            width: splitter.orientation === Qt.Vertical ? parent.width : splitter.handleWidth
            height: splitter.orientation === Qt.Vertical ? splitter.handleWidth : parent.height
            gradient: Gradient {
                orientation: splitter.orientation === Qt.Vertical ? Gradient.Vertical : Gradient.Horizontal
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 1; color: splitter.handleBackgroundColor }
            }
        }

        Rectangle {
            anchors.fill: parent
            visible: splitter.handleBackgroundColor.a > 0
            color: splitter.handleBackgroundColor
        }

        SvgIcon {
            anchors.centerIn: parent
            source: ZUVUtility.getImage(splitter.orientation === Qt.Vertical ? "more_horiz.svg" : "more_vert.svg")
            color: handle.pressed ? splitter.style.iconPressedColor : splitter.style.iconNormalColor
        }
    }

    NumberAnimation {
        id: snapAnimation
        property: "Controls.SplitView.preferredHeight"
        duration: 150
        easing.type: Easing.InOutQuad
        onFinished: splitter.handleReleased()
    }
}
