import QtQuick
import Components as Components
import ModuleSpecificComponents.Queues.Callers as Callers
import zuv.contactcentre
import zuv.objects 1.0

// The selected queue's waiting callers under a "CALLERS" header; a rotating
// hint while nobody waits.
Components.GroupBox {
    id: queueCallersModule

    objectName: "queueCallersModule"

    readonly property ZUVListProxy callers: (ZUVContactCentre.selectedQueue as ZUVQueue)?.callers ?? null
    readonly property int count: callersList.count

    title: qsTr("CALLERS")

    Callers.Callers {
        id: callersList
        anchors.fill: parent
        model: queueCallersModule.callers
    }

    Components.RotatingPlaceholder {
        objectName: "callersPlaceholder"
        anchors.fill: parent
        visible: callersList.count === 0
        texts: [qsTr("No callers waiting"), qsTr("Queue is empty"), qsTr("All quiet for now"), qsTr("Ready when needed")]
    }
}
