pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls as Controls
import Components as Components
import zuv.utility 1.0
import zuv.objects 1.0
import zuv.settings

// The account's notification switches, grouped by what they are about. Each
// check box edits the switch of its name in the roaming record.
Flickable {
    id: notificationsPage

    readonly property ZUVNotificationSwitches __switches: ZUVSettings.selectedUserShared.notifications ?? null
    readonly property var __groups: [
        { title: qsTr("CALLS"), icon: "call.svg", switches: [
              { name: "incomingCall", label: qsTr("Incoming call") },
              { name: "missedCall", label: qsTr("Missed call") }] },
        { title: qsTr("MESSAGES"), icon: "chat.svg", switches: [
              { name: "newChatMessage", label: qsTr("Chat message received") },
              { name: "newWebchatMessage", label: qsTr("Livechat message received") },
              { name: "playSoundOnNewChatMessage", label: qsTr("Play sound on chat message received") }] },
        { title: qsTr("VOICEMAILS & RECORDINGS"), icon: "voicemail.svg", switches: [
              { name: "newVoicemail", label: qsTr("New voicemail") },
              { name: "newSharedVoicemail", label: qsTr("New shared voicemail") },
              { name: "newRecording", label: qsTr("New recording") }] },
        { title: qsTr("QUEUES"), icon: "groups.svg", switches: [
              { name: "newCallInQueue", label: qsTr("New call in queue(s) you are a member of") },
              { name: "callersWaiting", label: qsTr("Warn on callers exceeding SLA time in queue(s) you are a member of") },
              { name: "newWebchatQueueSession", label: qsTr("New Livechat in queue") }] },
        { title: qsTr("OTHER"), icon: "more_horiz.svg", switches: [
              { name: "audioDevicesChanges", label: qsTr("Audio devices changes") }] }
    ]

    contentHeight: __column.height + 2 * __column.y
    clip: true

    Controls.ScrollIndicator.vertical: Components.ScrollIndicator {}

    Column {
        id: __column
        y: 20
        width: notificationsPage.width
        spacing: 16

        Repeater {
            model: notificationsPage.__groups

            Components.GroupBox2 {
                id: __group
                required property var modelData
                width: __column.width
                title: modelData.title
                iconSource: ZUVUtility.getImage(modelData.icon)

                Grid {
                    id: __grid
                    width: __group.availableWidth
                    columns: 2
                    columnSpacing: 20
                    rowSpacing: 12

                    Repeater {
                        model: __group.modelData.switches

                        Components.CheckBox {
                            required property var modelData
                            objectName: modelData.name
                            width: (__grid.width - __grid.columnSpacing) / 2
                            text: modelData.label
                            checked: notificationsPage.__switches?.[modelData.name] ?? false
                            enabled: notificationsPage.__switches !== null
                            onToggled: notificationsPage.__switches[modelData.name] = checked
                        }
                    }
                }
            }
        }
    }
}
