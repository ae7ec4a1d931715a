import QtQuick
import QtQuick.Layouts
import Styles
import zuv.enums 1.0
import zuv.utility 1.0
import zuv.contactcentre
import Components as Components
import ModuleSpecificComponents.Contacts as Contacts
import ModuleSpecificComponents.Queues as Queues
import zuv.objects
import zuv.settings
import zuv.contacts

// Row of an agent: picture with presence, name, calls and chats taken, the
// time in or since the last call, the remote number and the pause switch.
// While rearranging, the row is dragged by its handle; the new order reaches
// the platform when the drag ends.
Item {
    id: agentDelegate

    property ZUVQueueMember member: null
    property ZUVQueue queue: null
    property bool rearrangeEnabled: false
    // The row's place in the agents list and the item a dragged row floats in.
    property int rowIndex: -1
    property Item dragParent: null

    readonly property ZUVUserRecord __shared: ZUVSettings.selectedUserShared
    readonly property bool __animated: __shared?.enableAnimations ?? false
    readonly property bool fullscreen: __shared?.fullscreenMode ?? false
    readonly property bool dragging: handleArea.drag.active
    readonly property int __status: member?.contact?.status ?? ContactStatus.Idle
    readonly property bool ringing: __status === ContactStatus.Ringing || __status === ContactStatus.InUseAndRinging
    readonly property bool inCall: __status === ContactStatus.InUse || __status === ContactStatus.Busy
                                   || __status === ContactStatus.Hold || __status === ContactStatus.InUseAndHold
    // Paused by hand, as opposed to paused by the system.
    readonly property bool pausedByHand: (member?.paused ?? false) && (member?.pausedReason ?? "") === ""
    readonly property bool remoteNumberShown: (member?.contact ?? null) !== null && (member?.remoteNumber ?? "") !== ""
                                              && __status !== ContactStatus.ExtensionRemoved
                                              && __status !== ContactStatus.ExtensionHintRemoved
                                              && __status !== ContactStatus.Unavailable
                                              && __status !== ContactStatus.Idle
    readonly property bool inCallTimeShown: remoteNumberShown
    readonly property int shownTime: remoteNumberShown && __status === ContactStatus.InUse && (member?.durBridged ?? -1) >= 0
                                     ? member.durBridged : member?.lastCall ?? 0
    readonly property ListDelegateStyle __listStyle: CurrentStyle.object.listDelegate
    readonly property BasicsStyle __basicsStyle: CurrentStyle.object.basics

    height: fullscreen ? 48 : 52

    Item {
        id: content

        // What the rows under a dragged row read to move it.
        readonly property int rowIndex: agentDelegate.rowIndex

        objectName: "movableAgentDelegate"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.verticalCenter: parent.verticalCenter
        width: agentDelegate.width
        height: agentDelegate.height
        Drag.active: handleArea.drag.active
        Drag.keys: ["movableAgentDelegate"]
        Drag.source: content
        Drag.hotSpot: Qt.point(width / 2, height / 2)

        states: State {
            when: handleArea.drag.active
            ParentChange { target: content; parent: agentDelegate.dragParent ?? agentDelegate }
            AnchorChanges {
                target: content
                anchors.horizontalCenter: undefined
                anchors.verticalCenter: undefined
            }
        }

        Rectangle {
            anchors.fill: parent
            radius: agentDelegate.__listStyle.radius
            color: agentDelegate.__listStyle.backgroundPressedColor
            visible: agentDelegate.dragging
        }

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 4
            anchors.rightMargin: 8
            spacing: 8

            Components.SvgIcon {
                objectName: "dragHandle"
                visible: agentDelegate.rearrangeEnabled
                source: ZUVUtility.getImage("drag_indicator.svg")
                iconSize: 18
                color: agentDelegate.__listStyle.iconNormalColor

                MouseArea {
                    id: handleArea
                    objectName: "dragHandleArea"
                    anchors.fill: parent
                    anchors.margins: -4
                    enabled: agentDelegate.rearrangeEnabled
                    cursorShape: Qt.SizeVerCursor
                    // The list must not take the drag over as a flick.
                    preventStealing: true
                    drag.target: content
                    drag.axis: Drag.YAxis
                    // The platform learns the order once the drag has ended
                    // and the list has settled; a click on the handle moves nothing.
                    drag.onActiveChanged: {
                        const reordered = agentDelegate.queue
                        if (!drag.active && reordered)
                            Qt.callLater(() => reordered.updateMembersPriority())
                    }
                }
            }

            Contacts.Avatar {
                objectName: "agentAvatar"
                Layout.preferredWidth: agentDelegate.fullscreen ? 42 : 46
                Layout.preferredHeight: agentDelegate.fullscreen ? 42 : 46
                cursorShape: Qt.ArrowCursor
                initials: ZUVAvatarTone.initials(agentDelegate.member?.name ?? "")
                source: agentDelegate.member?.contact?.selectedAvatar?.cacheUrl ?? ""
                animateBorder: agentDelegate.ringing || agentDelegate.inCall
                isRinging: agentDelegate.ringing
                tip: agentDelegate.ringing ? qsTr("Ringing") : agentDelegate.inCall ? qsTr("In call") : ""
                style: AvatarStyle {
                    frameBackgroundColor: CurrentStyle.object.avatar.frameBackgroundColor
                    frameBorderColor: agentDelegate.ringing ? agentDelegate.__basicsStyle.incomingColor
                                      : agentDelegate.inCall ? agentDelegate.__basicsStyle.errorColor
                                      : CurrentStyle.object.avatar.frameBorderColor
                }
            }

            // The texts sit in a plain item: the time that counts on every
            // second changes their width, which would have the row laid out
            // again each time.
            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true

                Column {
                    objectName: "agentTexts"
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width
                    spacing: 4

                    Row {
                        width: parent.width
                        spacing: 4

                        Text {
                            objectName: "agentName"
                            width: Math.min(implicitWidth, parent.width - (autopause.visible ? autopause.width + parent.spacing : 0))
                            text: agentDelegate.member?.name ?? ""
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.family: Fonts.medium
                            font.pixelSize: 13
                            color: agentDelegate.pausedByHand ? agentDelegate.__listStyle.textDisabledColor
                                                              : agentDelegate.__listStyle.textNormalColor
                        }

                        Queues.QueueAutopauseIcon {
                            id: autopause
                            member: agentDelegate.member
                        }
                    }

                    Row {
                        objectName: "agentFigures"
                        spacing: 12
                        opacity: agentDelegate.pausedByHand ? 0.5 : 1

                        Queues.QueueProperty {
                            objectName: "callsTaken"
                            iconSource: ZUVUtility.getImage("call.svg")
                            text: String(agentDelegate.member?.callsTaken ?? 0)
                            tip: qsTr("Answered calls")
                        }

                        Queues.QueueProperty {
                            objectName: "webchatsTaken"
                            visible: (agentDelegate.queue?.webchatChannelId ?? "") !== ""
                            iconSource: ZUVUtility.getImage("chat.svg")
                            text: String(agentDelegate.member?.webchatsTaken ?? 0)
                            tip: qsTr("Handled chats")
                        }

                        Queues.QueueProperty {
                            objectName: "callTime"
                            iconSource: ZUVUtility.getImage(agentDelegate.inCallTimeShown ? "timer.svg" : "snooze.svg")
                            text: ZUVUtility.formatSecs(agentDelegate.shownTime)
                            tip: agentDelegate.inCallTimeShown ? qsTr("Time in call") : qsTr("Time since last call")
                        }

                        Queues.QueueProperty {
                            objectName: "remoteNumber"
                            visible: agentDelegate.remoteNumberShown
                            iconSource: ZUVUtility.getImage("call.svg")
                            text: agentDelegate.member?.remoteNumber ?? ""
                        }
                    }
                }
            }

            Item {
                implicitWidth: pauseSwitch.implicitWidth
                implicitHeight: pauseSwitch.implicitHeight

                Queues.PauseSwitch {
                    id: pauseSwitch
                    objectName: "agentPauseSwitch"
                    anchors.fill: parent
                    enabled: agentDelegate.queue?.permissions.canPauseMembers ?? false
                    tip: qsTr("Pause / Activate")
                    member: agentDelegate.member
                    queue: agentDelegate.queue
                }

                // A disabled switch hears no hover: this area tells why it is disabled.
                MouseArea {
                    id: missingAccessArea
                    anchors.fill: parent
                    visible: !pauseSwitch.enabled
                    hoverEnabled: true
                    acceptedButtons: Qt.NoButton

                    Components.ToolTip {
                        objectName: "missingAccessTip"
                        visible: missingAccessArea.containsMouse
                        text: qsTr("Missing access")
                    }
                }
            }
        }
    }

    // Slides in from the left, one row after the other.
    SequentialAnimation {
        id: entrance
        PropertyAction { target: content; property: "opacity"; value: 0 }
        PauseAnimation { duration: 30 * Math.max(0, agentDelegate.rowIndex) }
        ParallelAnimation {
            NumberAnimation { target: content; property: "anchors.horizontalCenterOffset"; from: -20; to: 0; duration: 250 }
            NumberAnimation { target: content; property: "opacity"; from: 0; to: 1; duration: 250 }
        }
    }

    Component.onCompleted: {
        if (__animated)
            entrance.start()
    }
}
