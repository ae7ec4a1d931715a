import QtQuick
import Components as Components

// The selected queue in full.
Components.Module {
    id: queueDetails

    objectName: "queueDetails"
    title: qsTr("Queue details")

    signal close(string previousModuleName, var initData)
}
