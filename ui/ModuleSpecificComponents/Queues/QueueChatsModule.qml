import QtQuick
import Components as Components
import ModuleSpecificComponents.Queues.Chats as Chats
import zuv.contactcentre

// The live chats waiting in the selected queue, beside its callers. Only a
// queue with a web chat channel has it; the queue details give it half the
// row while it is shown.
Components.GroupBox {
    id: queueChatsModule

    objectName: "queueChatsModule"

    // The zuv::queue shown; the selected queue by default.
    property ZUVQueue queue: ZUVContactCentre.selectedQueue as ZUVQueue
    readonly property bool available: !!queue && queue.webchatChannelId !== ""

    visible: available
    title: qsTr("LIVECHAT")

    Chats.Chats {
        anchors.fill: parent
        queue: queueChatsModule.queue
    }
}
