import QtQuick
import QtQuick.Controls as Controls

// A list that scrolls by itself while an item dragged over it is held near
// its top or bottom edge.
ListView {
    id: view

    property Item dragScrollConnectionTarget: null

    // -1 scrolls up, 1 scrolls down, 0 stands still.
    property int __scrollDirection: 0

    function __followDraggedItem() {
        const item = dragScrollConnectionTarget
        // The dragged item lives in another parent while it is dragged.
        const top = item.mapToItem(view, 0, 0).y
        __scrollDirection = top < item.height ? -1 : top + item.height > height ? 1 : 0
    }

    function __scrollStep() {
        if (__scrollDirection < 0 && !atYBeginning)
            flick(0, 1000)
        else if (__scrollDirection > 0 && !atYEnd)
            flick(0, -1000)
    }

    clip: true
    cacheBuffer: Math.max(80, height + 80)
    Controls.ScrollIndicator.vertical: ScrollIndicator {}

    displaced: Transition {
        NumberAnimation { property: "y"; easing.type: Easing.OutQuad }
    }

    onDragScrollConnectionTargetChanged: if (!dragScrollConnectionTarget) __scrollDirection = 0

    Connections {
        target: view.dragScrollConnectionTarget
        function onYChanged() { view.__followDraggedItem() }
    }

    Timer {
        objectName: "dragScrollTimer"
        interval: 250
        repeat: true
        running: view.__scrollDirection !== 0
        onTriggered: view.__scrollStep()
    }
}
