import QtQuick

// Turns the application's notification requests into desktop notification
// windows, stacked upwards from the bottom right corner of the primary screen,
// the oldest at the bottom.
Item {
    id: trayNotifications

    // The open notifications: at most one entry per id.
    readonly property alias entries: __entries
    // The window of each entry, in the entries' order.
    property var windows: []

    readonly property var __documents: ({
        "default": Qt.resolvedUrl("../ModuleSpecificComponents/TrayNotifications/Default.qml"),
        "withCall": Qt.resolvedUrl("../ModuleSpecificComponents/TrayNotifications/WithCall.qml"),
        "withTextInput": Qt.resolvedUrl("../ModuleSpecificComponents/TrayNotifications/WithTextInput.qml")
    })

    function indexOf(id) {
        for (let i = 0; i < __entries.count; ++i) {
            if (__entries.get(i).notificationId === id)
                return i
        }
        return -1
    }

    function show(id, type, timeout, data) {
        if (indexOf(id) >= 0)
            return
        // A type without a window would hold its id forever: nothing could close it.
        if (!__documents.hasOwnProperty(type)) {
            tolvenLog.warning("TrayNotifications", "Notification of unknown type dropped",
                              JSON.stringify({ id: id, type: type }))
            return
        }
        __entries.append({ notificationId: id, type: type, timeout: timeout,
                           dataJson: JSON.stringify(data ?? {}) })
    }

    function remove(id) {
        const index = indexOf(id)
        if (index >= 0)
            __entries.remove(index)
    }

    ListModel { id: __entries }

    Connections {
        target: ZUVApplication
        function onRequestShowNotification(id, type, timeout, data) {
            trayNotifications.show(id, type, timeout, data)
        }
        function onRequestRemoveNotification(id) {
            trayNotifications.remove(id)
        }
    }

    Instantiator {
        model: __entries
        onObjectAdded: (index, object) => {
            const list = trayNotifications.windows.slice()
            list.splice(index, 0, object.item)
            trayNotifications.windows = list
        }
        onObjectRemoved: (index, object) => {
            const list = trayNotifications.windows.slice()
            list.splice(index, 1)
            trayNotifications.windows = list
        }

        delegate: Loader {
            id: __entry

            required property int index
            required property string notificationId
            required property string type
            required property int timeout
            required property string dataJson

            readonly property var __below: index > 0 ? trayNotifications.windows[index - 1] ?? null : null

            Component.onCompleted: {
                setSource(trayNotifications.__documents[type], {
                    qScreen: QScreens[0],
                    notificationId: notificationId,
                    entryTimeout: timeout,
                    entryData: JSON.parse(dataJson)
                })
                if (item)
                    item.stackBottom = Qt.binding(() => __entry.__below ? __entry.__below.y : __entry.item.screenBottom)
            }

            // Removed on the next turn of the event loop: the window that
            // emits the signal is destroyed with its entry.
            Connections {
                target: __entry.item
                function onHideAnimationFinished() {
                    Qt.callLater(trayNotifications.remove, __entry.notificationId)
                }
            }
        }
    }
}
