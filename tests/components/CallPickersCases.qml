import QtQuick
import QtTest
import zuv.enums 1.0
import zuv.calls
import ModuleSpecificComponents.Calls as Calls
import zuv.shell
import zuv.settings

Item {
    id: cases

    // The picker offers what it is given: here every call (the calls
    // manager's own partner list comes with the manager).
    Component {
        id: mergeComponent
        Calls.CallsMerge { partners: ZUVCalls.calls }
    }
    Component {
        id: conferenceComponent
        Calls.CallsConference { partners: ZUVCalls.calls }
    }

    TestCase {
        name: "CallPickers"
        when: windowShown

        function init() {
            ZUVSettings.selectedUserShared.enableAnimations = false
        }

        function cleanup() {
            callsFixture.clear()
            tryCompare(window, "openOverlayCount", 0)
        }

        function talkingCall(guid, channelId, name) {
            return callsFixture.add(guid, {
                direction: "IN",
                remote: [{ name: name, number: "0701" }],
                local: [{ id: channelId, state: ChannelStatus.Up, answer: 1, pbx_account_id: "desk-1" }]
            })
        }

        // The chosen call is "this call", the selected one the other.
        function test_choosingACall_data() {
            return [
                { tag: "merge", component: mergeComponent, title: "Merge call",
                  request: "POST /channel/ch-2/merge/ch-1" },
                { tag: "conference", component: conferenceComponent, title: "Conference call",
                  request: "POST /channel/ch-1/join/ch-2" }
            ]
        }

        function test_choosingACall(data) {
            ZUVCalls.selectedCall = talkingCall("g-1", "ch-1", "Ada Lovelace")
            talkingCall("g-2", "ch-2", "Grace Hopper")
            const picker = createTemporaryObject(data.component, cases)
            picker.open()
            tryCompare(picker, "opened", true)
            compare(picker.title, data.title)
            const buttons = [0, 1, 2].map(row => findChild(picker.contentItem, "partnerButton" + row))
            compare(buttons.map(button => button?.text ?? null), ["Ada Lovelace", "Grace Hopper", null])
            mouseClick(buttons[1])
            tryCompare(callsFixture, "requests", [data.request])
            tryCompare(picker, "opened", false)
        }

        function test_screenshot_data() {
            return [{ tag: "light", style: 0 }, { tag: "dark", style: 1 }]
        }

        function test_screenshot(data) {
            ZUVShell.setStyle(data.style)
            talkingCall("g-2", "ch-2", "Grace Hopper")
            talkingCall("g-3", "ch-3", "Margaret Hamilton")
            const picker = createTemporaryObject(mergeComponent, cases)
            picker.open()
            tryCompare(picker, "opened", true)
            waitForRendering(picker.contentItem)
            if (galleryScreenshotDir !== "")
                grabImage(window).save(galleryScreenshotDir + "/callsmerge-" + data.tag + ".png")
            picker.close()
            ZUVShell.setStyle(0)
        }
    }
}
