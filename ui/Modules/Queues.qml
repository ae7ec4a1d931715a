import QtQuick

// The queues tab of the classic dashboard.
Item {
    id: queues

    objectName: "queues"

    property bool itemsSelectable: true

    signal showAllCallersClicked()
}
