import QtQuick
import QtTest
import ModuleSpecificComponents.Preferences as Preferences
import zuv.objects
import zuv.settings

Item {
    id: cases

    Preferences.Notifications {
        id: page
        anchors.fill: parent
    }

    TestCase {
        name: "NotificationsPage"
        when: windowShown

        readonly property ZUVNotificationSwitches switches: ZUVSettings.selectedUserShared.notifications
        readonly property var names: ["newVoicemail", "newSharedVoicemail", "newRecording", "newCallInQueue",
            "incomingCall", "missedCall", "newChatMessage", "newWebchatMessage", "newWebchatQueueSession",
            "callersWaiting", "playSoundOnNewChatMessage", "audioDevicesChanges"]

        function cleanup() {
            for (const name of names)
                switches[name] = true
        }

        function test_checkBoxEditsItsSwitch_data() {
            return names.map(name => ({ tag: name, name: name }))
        }

        // Clearing a box changes that switch alone; a change made elsewhere
        // shows in the box, also after the user has clicked it.
        function test_checkBoxEditsItsSwitch(data) {
            const checkBox = findChild(page, data.name)
            verify(checkBox)
            compare(checkBox.checked, true)
            const spies = names.map(name => {
                const spy = Qt.createQmlObject("import QtTest; SignalSpy {}", cases)
                spy.target = switches
                spy.signalName = name + "Changed"
                return spy
            })

            page.contentY = Math.max(0, Math.min(checkBox.mapToItem(page.contentItem, 0, 0).y,
                                                 page.contentHeight - page.height))
            mouseClick(checkBox, 8, checkBox.height / 2)
            compare(switches[data.name], false)
            for (let i = 0; i < names.length; ++i)
                compare(spies[i].count, names[i] === data.name ? 1 : 0, names[i])

            switches[data.name] = true
            compare(checkBox.checked, true)
            switches[data.name] = false
            compare(checkBox.checked, false)
            mouseClick(checkBox, 8, checkBox.height / 2)
            compare(switches[data.name], true)
            for (const spy of spies)
                spy.destroy()
        }
    }
}
