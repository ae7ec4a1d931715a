import QtQuick
import Styles
import zuv.utility 1.0
import zuv.contactcentre
import zuv.calls
import Components as Components

// Calls the queue; while a call is selected that neither rings nor is in an
// attended transfer, blind-transfers that call to the queue instead.
Components.ToolButton {
    id: queueCallButton

    property ZUVQueue queue: null

    readonly property var __selectedCall: ZUVCalls.selectedCall
    readonly property bool transferShown: __selectedCall !== null && (__selectedCall.ringChannels?.count ?? 0) === 0
                                          && __selectedCall.atxferId === ""

    objectName: transferShown ? "queueTransferButton" : "queueCallButton"
    style: CurrentStyle.object.toolButton5
    enabled: (queue?.number ?? "") !== ""
    iconSource: ZUVUtility.getImage(transferShown ? "call_forwarded.svg" : "call.svg")
    iconSize: 18
    tip: transferShown ? qsTr("Transfer") : qsTr("Call")
    onClicked: {
        if (!queue || queue.number === "")
            return
        if (transferShown)
            __selectedCall.startBlindTransfer(queue.number)
        else
            ZUVCalls.callsManager.call(queue.number)
    }
}
