import QtQuick

// The waiting callers of a queue, or of every queue.
ListView {
    id: callers

    property bool showQueueName: false

    objectName: "queueCallers"
    spacing: 2
}
