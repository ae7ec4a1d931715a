import QtQuick
import zuv.contactcentre

// Where dragged rows land on a queue row: another queue row moves the
// dragged queue to this one's place in the queue list at once (the queues
// manager stores the order), a call is handed to the view.
DropArea {
    id: queueDropArea

    property ZUVQueue queue: null
    property bool acceptsQueues: false

    signal callDropped()

    keys: acceptsQueues ? ["movableQueueDelegate", "call"] : ["call"]

    onEntered: drag => {
        const dragged = drag.source?.queue ?? null
        if (!acceptsQueues || !dragged || !queue || dragged === queue)
            return
        const queues = ZUVContactCentre.queues
        queues.move(queues.findIndex(dragged.id), queues.findIndex(queue.id))
    }
    onDropped: drop => {
        if (drop.keys.indexOf("call") >= 0)
            queueDropArea.callDropped()
    }
}
