import QtQuick
import Components as Components

// The callers and call history of every queue.
Components.Module {
    id: allCallers

    objectName: "allCallers"
    title: qsTr("All queues")

    signal close(string previousModuleName, var initData)
}
