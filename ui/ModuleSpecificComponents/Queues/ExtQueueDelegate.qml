import QtQuick
import com.queue 1.0

// Row of a queue.
Item {
    id: queueDelegate

    property ZUVQueue queue: null
    property bool selectable: true
    property bool enableDragAndDrop: false
    property bool expanded: false
    property bool showWebchatSessionsCount: false

    signal clicked()

    height: 70
}
