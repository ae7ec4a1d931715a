import QtQuick

// The handle that lifts its target out of a list while it is dragged and
// puts it back (or lets it stay) when the drag ends.
MouseArea {
    id: dragDelegate

    property Item target: null
    property Item globalRoot: null
    property bool getBackToOriginalPosition: true
    readonly property bool dragActive: drag.active
    property point origPos: Qt.point(0, 0)

    function __putBack() {
        target.parent = dragDelegate
        target.x = 0
        target.y = 0
    }

    objectName: "dragDelegate"
    drag.target: target
    preventStealing: true

    onTargetChanged: {
        if (!target)
            return
        target.Drag.active = Qt.binding(() => dragDelegate.drag.active)
        target.Drag.source = target
        target.Drag.hotSpot = Qt.point(0, 0)
    }

    onDragActiveChanged: {
        if (!target)
            return
        if (dragActive) {
            origPos = target.mapToItem(globalRoot, 0, 0)
            target.parent = globalRoot
            target.x = origPos.x
            target.y = origPos.y
        } else if (getBackToOriginalPosition) {
            returnAnimation.start()
        } else {
            __putBack()
        }
    }

    // Delivered while the drag is still active, so drop areas receive it.
    onReleased: if (target) target.Drag.drop()

    ParallelAnimation {
        id: returnAnimation

        NumberAnimation { target: dragDelegate.target; property: "x"; to: dragDelegate.origPos.x; duration: 100; easing.type: Easing.OutQuad }
        NumberAnimation { target: dragDelegate.target; property: "y"; to: dragDelegate.origPos.y; duration: 100; easing.type: Easing.OutQuad }

        onFinished: dragDelegate.__putBack()
    }
}
