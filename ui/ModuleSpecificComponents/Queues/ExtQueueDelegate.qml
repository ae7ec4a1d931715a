import QtQuick
import QtQuick.Layouts
import Styles
import zuv.utility 1.0
import zuv.contactcentre
import Components as Components
import zuv.settings

// Row of a queue in the queues module: its name, waiting callers (or web
// chats), agents and service level, the user's own pause switch and a call
// or transfer button.
Item {
    id: queueDelegate

    property ZUVQueue queue: null
    property bool selectable: true
    property bool enableDragAndDrop: false
    property bool expanded: false
    property bool showWebchatSessionsCount: false

    readonly property ZUVQueueMember ownMember: queue?.ownMember ?? null
    readonly property bool pressedLook: (expanded && selectable) || tapArea.pressed || dropArea.containsDrag
                                        || (queue !== null && ZUVContactCentre.selectedQueue === queue)
    readonly property bool __webchatShown: showWebchatSessionsCount && (queue?.webchatChannelId ?? "") !== ""
    readonly property ListDelegateStyle __listStyle: CurrentStyle.object.listDelegate

    signal clicked()
    // A call was dropped on the row; the view that holds it transfers it.
    signal callDropped()

    function __click() {
        const local = ZUVSettings.selectedUserLocal
        if (local && local.windowSlim)
            local.windowSlim = false
        clicked()
    }

    height: 70

    Rectangle {
        objectName: "rowBackground"
        anchors.fill: parent
        radius: queueDelegate.__listStyle.radius
        color: queueDelegate.pressedLook ? queueDelegate.__listStyle.backgroundPressedColor : "transparent"
    }

    // What moves under the pointer while the row is dragged.
    Item {
        id: dragProxy

        readonly property ZUVQueue queue: queueDelegate.queue

        objectName: "movableQueueDelegate"
        width: parent.width
        height: parent.height
        Drag.active: tapArea.drag.active
        Drag.keys: ["movableQueueDelegate"]
        Drag.source: dragProxy
        Drag.hotSpot: Qt.point(width / 2, height / 2)
    }

    QueueDropArea {
        id: dropArea
        anchors.fill: parent
        queue: queueDelegate.queue
        acceptsQueues: queueDelegate.enableDragAndDrop
        onCallDropped: queueDelegate.callDropped()
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        spacing: 10

        QueueAvatar {
            Layout.preferredWidth: 46
            Layout.preferredHeight: 46
            queue: queueDelegate.queue
        }

        MouseArea {
            id: tapArea
            objectName: "queueTextArea"
            Layout.fillWidth: true
            Layout.fillHeight: true
            cursorShape: Qt.PointingHandCursor
            drag.target: queueDelegate.enableDragAndDrop ? dragProxy : null
            drag.axis: Drag.YAxis
            drag.onActiveChanged: {
                if (!drag.active) {
                    dragProxy.Drag.drop()
                    dragProxy.x = 0
                    dragProxy.y = 0
                }
            }
            onClicked: queueDelegate.__click()

            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                spacing: 6

                Text {
                    objectName: "queueName"
                    width: parent.width
                    text: queueDelegate.queue?.name ?? ""
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.family: Fonts.medium
                    font.pixelSize: 14
                    color: queueDelegate.__listStyle.textNormalColor
                }

                Row {
                    spacing: 12

                    QueueProperty {
                        objectName: "waitingProperty"
                        iconSource: ZUVUtility.getImage(queueDelegate.__webchatShown ? "chat.svg" : "call_incoming.svg")
                        text: queueDelegate.__webchatShown ? String(queueDelegate.queue?.webchatSessions.count ?? 0)
                                                           : String(queueDelegate.queue?.waiting ?? 0)
                        tip: queueDelegate.__webchatShown ? qsTr("Waiting chats") : qsTr("Waiting callers")
                        onClicked: queueDelegate.__click()
                    }

                    QueueProperty {
                        objectName: "agentsProperty"
                        iconSource: ZUVUtility.getImage("group.svg")
                        text: (queueDelegate.queue?.memberAvailable ?? 0) + " / " + (queueDelegate.queue?.memberTotal ?? 0)
                        tip: qsTr("Available agents")
                        onClicked: queueDelegate.__click()
                    }

                    QueueProperty {
                        objectName: "serviceLevelProperty"
                        iconSource: ZUVUtility.getImage("show_chart.svg")
                        text: ServiceLevel.text(queueDelegate.queue)
                        tip: qsTr("Service level")
                        onClicked: queueDelegate.__click()
                    }
                }
            }
        }

        QueueAutopauseIcon {
            member: queueDelegate.ownMember
        }

        PauseSwitch {
            objectName: "ownPauseSwitch"
            visible: queueDelegate.ownMember !== null
            enabled: queueDelegate.queue?.permissions.canPauseMembers ?? false
            member: queueDelegate.ownMember
            queue: queueDelegate.queue
        }

        QueueCallButton {
            Layout.preferredWidth: 34
            Layout.preferredHeight: 34
            queue: queueDelegate.queue
        }
    }
}
