import QtQuick

// The call history of the selected queue or of every queue.
Item {
    id: history

    objectName: "queueHistory"

    property bool showAll: false
    property bool showHistoryTypeSelector: true
    readonly property int count: 0
}
