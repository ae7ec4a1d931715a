import QtQuick

// Row of a waiting caller.
Item {
    id: callerDelegate

    property QtObject caller: null
    property bool showQueueName: false

    height: 48
}
