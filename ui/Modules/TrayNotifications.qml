pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Window
import Styles
import zuv.components 1.0
import Components as Components
import zuv.shell
import zuv.objects 1.0

// Turns the application's notification requests into cards on the one
// notification surface in the bottom right corner of the primary screen,
// stacked upwards, the oldest at the bottom. The stack decides what shows:
// a handful of cards, one per group, and above them how many wait.
Item {
    id: trayNotifications

    readonly property ZUVNotificationStack stack: __stack
    readonly property Window surface: __surface
    // One loader per card showing, in the stack's order (the newest first).
    readonly property alias cards: __cards

    readonly property var __documents: ({
        "default": Qt.resolvedUrl("../ModuleSpecificComponents/TrayNotifications/Default.qml"),
        "withCall": Qt.resolvedUrl("../ModuleSpecificComponents/TrayNotifications/WithCall.qml"),
        "withTextInput": Qt.resolvedUrl("../ModuleSpecificComponents/TrayNotifications/WithTextInput.qml")
    })

    // The cards' documents compile ahead, off the GUI thread, and stay
    // compiled, so that the first card of a burst does not wait for them.
    property var __compiled: []

    // The main window hands on the request that made this module.
    function show(id, type, timeout, data) {
        __stack.show(id, type, timeout, data ?? {})
    }

    ZUVNotificationStack { id: __stack }

    Component.onCompleted: __compiled = Object.values(__documents).map(url => Qt.createComponent(url, Component.Asynchronous))

    Connections {
        target: ZUVShell
        function onRequestShowNotification(id, type, timeout, data) {
            trayNotifications.show(id, type, timeout, data)
        }
        function onRequestRemoveNotification(id) {
            __stack.remove(id)
        }
    }

    Components.NotificationWindow {
        id: __surface

        qScreen: ZUVDesktop.primaryScreen
        visible: __stack.count > 0
        contentHeight: __column.height

        Column {
            id: __column

            width: parent.width
            // Room for the group counts over the cards' top edges.
            topPadding: 9
            spacing: 20

            // Cards that close and cards that come push the others along.
            move: Transition {
                NumberAnimation { property: "y"; duration: __surface.animationDuration; easing.type: Easing.InOutQuad }
            }

            Item {
                width: parent.width
                height: 22
                visible: __stack.hiddenCount > 0

                Rectangle {
                    anchors.right: parent.right
                    width: __waiting.implicitWidth + 20
                    height: parent.height
                    radius: height / 2
                    color: CurrentStyle.object.trayNotification.backgroundColor
                    border.width: 1
                    border.color: CurrentStyle.object.trayNotification.borderColor

                    Text {
                        id: __waiting
                        objectName: "waitingCount"
                        anchors.centerIn: parent
                        text: qsTr("+%1 more").arg(__stack.hiddenCount)
                        font.family: Fonts.medium
                        font.weight: Font.Medium
                        font.pixelSize: 12
                        color: CurrentStyle.object.trayNotification.textColor
                    }
                }
            }

            Repeater {
                id: __cards

                model: __stack

                delegate: Loader {
                    id: __card

                    // A card's documents compile and its items come off the
                    // GUI thread's critical path: a burst never waits for one.
                    asynchronous: true
                    required property string notificationId
                    required property string type
                    required property int timeout
                    required property var entryData
                    required property string groupKey
                    required property int groupCount

                    function __load() {
                        setSource(trayNotifications.__documents[type], {
                            notificationId: notificationId,
                            entryTimeout: timeout,
                            entryData: entryData,
                            groupCount: groupCount
                        })
                    }

                    Component.onCompleted: __load()
                    onTypeChanged: __load()

                    Binding { target: __card.item; property: "notificationId"; value: __card.notificationId; when: __card.item !== null }
                    Binding { target: __card.item; property: "entryTimeout"; value: __card.timeout; when: __card.item !== null }
                    Binding { target: __card.item; property: "entryData"; value: __card.entryData; when: __card.item !== null }
                    Binding { target: __card.item; property: "groupCount"; value: __card.groupCount; when: __card.item !== null }

                    // Dismissed on the next turn of the event loop: the card
                    // that emits the signal goes with its row. A call of its
                    // own for each card, so that cards closing together are
                    // not taken for one call.
                    Connections {
                        target: __card.item
                        function onHideAnimationFinished() {
                            const key = __card.groupKey
                            const shown = __card.notificationId
                            Qt.callLater(() => __stack.dismiss(key, shown))
                        }
                    }
                }
            }
        }
    }
}
