import QtQuick
import QtTest
import zuv.enums 1.0
import zuv.calls
import Modules as Modules
import zuv.shell
import zuv.objects
import zuv.settings
import zuv.contacts

Item {
    id: cases

    // Directory entries as the transfer dialog reads them (the directory's
    // own items come with the contacts manager).
    property QtObject dragTarget: null

    QtObject { id: workNumber; property string value: "0709111222" }
    QtObject { id: mobileNumber; property string value: "0709333444" }
    ListModel { id: contactNumbers }
    QtObject {
        id: colleague
        property bool isUser: true
        property string baseId: "u-7"
        property string extension: "205"
        property var allNumbers: null
    }
    QtObject {
        id: colleagueWithoutExtension
        property bool isUser: true
        property string baseId: "u-8"
        property string extension: ""
        property var allNumbers: null
    }
    QtObject {
        id: contact
        property bool isUser: false
        property string baseId: "c-3"
        property string extension: ""
        property var allNumbers: contactNumbers
    }

    Component {
        id: transferComponent
        Modules.Transfer { dragTarget: cases.dragTarget }
    }

    TestCase {
        name: "Transfer"
        when: windowShown

        readonly property ZUVUserRecord shared: ZUVSettings.selectedUserShared
        readonly property var legs: [{ id: "ch-1", state: ChannelStatus.Up, answer: 1, pbx_account_id: "desk-1" }]

        function initTestCase() {
            contactNumbers.append({ listItem: workNumber })
            contactNumbers.append({ listItem: mobileNumber })
        }

        function init() {
            shared.enableAnimations = false
            shared.fullscreenMode = false
            cases.dragTarget = null
        }

        function cleanup() {
            callsFixture.clear()
            ZUVDirectory.searchText = ""
            shared.fullscreenMode = false
            tryCompare(window, "openOverlayCount", 0)
        }

        function record(extra) {
            return Object.assign({ direction: "IN", remote: [{ name: "Ada", number: "0701" }], local: legs },
                                 extra ?? {})
        }

        // A selected call in conversation and the dialog, not yet open.
        function prepare(target) {
            cases.dragTarget = target
            ZUVCalls.selectedCall = callsFixture.add("g-1", record())
            return createTemporaryObject(transferComponent, cases)
        }

        function open(transfer, number, showOptions) {
            transfer.showTransfer(number, showOptions)
            tryCompare(transfer, "opened", true)
        }

        function step(transfer) {
            return findChild(transfer.contentItem, "transferStep").itemAt(0)
        }

        function button(transfer, name) {
            return findChild(step(transfer), name)
        }

        function test_typeStepButtons_data() {
            return [
                { tag: "colleague", target: colleague, fullscreen: false, wait: true, voicemail: false },
                { tag: "colleague in fullscreen", target: colleague, fullscreen: true, wait: true, voicemail: true },
                { tag: "contact in fullscreen", target: contact, fullscreen: true, wait: false, voicemail: false },
                { tag: "no target in fullscreen", target: null, fullscreen: true, wait: false, voicemail: false }
            ]
        }

        function test_typeStepButtons(data) {
            shared.fullscreenMode = data.fullscreen
            const transfer = prepare(data.target)
            open(transfer, "", false)
            compare(transfer.title, "Transfer Options")
            verify(button(transfer, "attendedTransferButton").visible)
            verify(button(transfer, "blindTransferButton").visible)
            compare(button(transfer, "waitOnUserButton").visible, data.wait)
            compare(button(transfer, "voicemailTransferButton").visible, data.voicemail)
        }

        // A softphone leg the platform has not listed has no channel for a
        // transfer: the choices are disabled and say why until it is listed.
        function test_typeStepWaitsForThePlatformChannel() {
            cases.dragTarget = colleague
            const unlisted = record({ local: [{ state: ChannelStatus.Up, pjsip_callid: 3 }] })
            const call = callsFixture.add("g-1", unlisted)
            ZUVCalls.selectedCall = call
            const transfer = createTemporaryObject(transferComponent, cases)
            open(transfer, "", false)
            const choices = ["attendedTransferButton", "blindTransferButton", "waitOnUserButton"]
            for (const name of choices)
                compare(button(transfer, name).enabled, false, name)
            mouseClick(button(transfer, "blindTransferButton"))
            compare(transfer.opened, true)
            compare(callsFixture.requests, [])

            callsFixture.update(call, record({ local: [Object.assign({ pjsip_callid: 3 }, legs[0])] }))
            for (const name of choices)
                compare(button(transfer, name).enabled, true, name)
        }

        // The type step's choice with a target: a target with an extension
        // is transferred to at once; without one the number step follows.
        function test_typeStepChoices_data() {
            return [
                { tag: "attended to an extension", target: colleague, choice: "attendedTransferButton",
                  request: "POST /channel/ch-1/atxfer exten=205", step: "options", opened: true },
                { tag: "blind to an extension", target: colleague, choice: "blindTransferButton",
                  request: "POST /channel/ch-1/transfer exten=205", opened: false },
                { tag: "wait on a colleague", target: colleague, choice: "waitOnUserButton",
                  request: "POST /channel/ch-1/waiton/u-7", opened: false },
                { tag: "a colleague's voicemail", target: colleague, choice: "voicemailTransferButton",
                  request: "POST /channel/ch-1/transfer exten=205**1", opened: false },
                { tag: "voicemail without an extension", target: colleagueWithoutExtension,
                  choice: "voicemailTransferButton", request: "", step: "number", blind: true, opened: true },
                { tag: "attended to a contact", target: contact, choice: "attendedTransferButton",
                  request: "", step: "number", blind: false, opened: true },
                { tag: "blind to a contact", target: contact, choice: "blindTransferButton",
                  request: "", step: "number", blind: true, opened: true }
            ]
        }

        function test_typeStepChoices(data) {
            shared.fullscreenMode = true
            const transfer = prepare(data.target)
            open(transfer, "", false)
            mouseClick(button(transfer, data.choice))
            if (data.request !== "")
                tryCompare(callsFixture, "requests", [data.request])
            tryCompare(transfer, "opened", data.opened)
            if (!data.opened)
                return
            compare(transfer.step, data.step)
            if (data.step === "number") {
                compare(transfer.blindMode, data.blind)
                compare(transfer.title, "Pick target phone number")
                wait(0)
                compare(callsFixture.requests, [])
            }
        }

        // The number step: the external number first, then the target's
        // numbers; the one chosen (-1: none, the first offered counts).
        function test_numberStep_data() {
            return [
                { tag: "blind, nothing chosen: the contact's first number", external: "", blind: true,
                  choice: "", request: "POST /channel/ch-1/transfer exten=0709111222", opened: false },
                { tag: "blind, the second number chosen", external: "", blind: true, choice: "numberChoice1",
                  request: "POST /channel/ch-1/transfer exten=0709333444", opened: false },
                { tag: "attended, nothing chosen: the external number", external: "0701555", blind: false,
                  choice: "", request: "POST /channel/ch-1/atxfer exten=0701555", opened: true },
                { tag: "attended, a number chosen over the external one", external: "0701555", blind: false,
                  choice: "numberChoice0", request: "POST /channel/ch-1/atxfer exten=0709111222", opened: true }
            ]
        }

        function test_numberStep(data) {
            const transfer = prepare(contact)
            open(transfer, data.external, false)
            mouseClick(button(transfer, data.blind ? "blindTransferButton" : "attendedTransferButton"))
            compare(transfer.step, "number")
            compare(button(transfer, "firstNumberChoice").visible, data.external !== "")
            if (data.choice !== "")
                mouseClick(button(transfer, data.choice))
            mouseClick(button(transfer, "transferButton"))
            tryCompare(callsFixture, "requests", [data.request])
            tryCompare(transfer, "opened", data.opened)
            if (data.opened)
                compare(transfer.step, "options")
        }

        function test_optionsStep_data() {
            return [
                { tag: "transfer button", control: "completeTransferButton", request: "POST /channel/ch-1/atxfer/transfer" },
                { tag: "rejoin button", control: "rejoinButton", request: "DELETE /channel/ch-1/atxfer" },
                { tag: "key T", key: Qt.Key_T, request: "POST /channel/ch-1/atxfer/transfer" },
                { tag: "key R", key: Qt.Key_R, request: "DELETE /channel/ch-1/atxfer" }
            ]
        }

        // Acts only while the attended transfer runs, and closes by itself
        // once the platform reports it ended.
        function test_optionsStep(data) {
            const transfer = prepare(null)
            open(transfer, "", true)
            compare(transfer.step, "options")
            verify(!button(transfer, "completeTransferButton").enabled)
            if (data.key)
                keyClick(data.key)
            else
                mouseClick(button(transfer, data.control))
            wait(0)
            compare(callsFixture.requests, [], "nothing to act on without a running transfer")

            const call = ZUVCalls.selectedCall
            callsFixture.update(call, record({ atxfer: { id: "atx-1" } }))
            verify(button(transfer, "completeTransferButton").enabled)
            if (data.key)
                keyClick(data.key)
            else
                mouseClick(button(transfer, data.control))
            tryCompare(callsFixture, "requests", [data.request])
            verify(transfer.opened)
            callsFixture.update(call, record())
            tryCompare(transfer, "opened", false)
        }

        function test_closesWithoutSelectedCall() {
            const transfer = prepare(colleague)
            open(transfer, "0701", false)
            callsFixture.clear()
            compare(ZUVCalls.selectedCall, null)
            tryCompare(transfer, "opened", false)
        }

        function test_transferRequest_data() {
            return [
                { tag: "at the type step", showOptions: false, step: "type", withCall: true },
                { tag: "at the options step", showOptions: true, step: "options", withCall: true },
                { tag: "no call selected", showOptions: false, withCall: false }
            ]
        }

        function test_transferRequest(data) {
            const transfer = prepare(null)
            if (!data.withCall)
                callsFixture.clear()
            globalSignals.transferRequest("0701555", data.showOptions)
            wait(0)
            compare(transfer.visible, data.withCall)
            if (!data.withCall)
                return
            compare(transfer.step, data.step)
            compare(transfer.externalNumber, "0701555")
        }

        // The search bar's shortcuts with a typed number; anything else
        // typed transfers nothing and stays.
        function test_searchBarShortcuts_data() {
            return [
                { tag: "blind", signal: "startBlindTransfer", text: "+46 70-123",
                  request: "POST /channel/ch-1/transfer exten=004670123", opened: false },
                { tag: "attended", signal: "startAttendantTransfer", text: "205",
                  request: "POST /channel/ch-1/atxfer exten=205", opened: true },
                { tag: "blind, not a number", signal: "startBlindTransfer", text: "Ada", request: "", opened: false },
                { tag: "wait on user without a colleague", signal: "waitOnUser", text: "205", request: "",
                  opened: false }
            ]
        }

        function test_searchBarShortcuts(data) {
            const transfer = prepare(null)
            ZUVDirectory.searchText = data.text
            globalSignals[data.signal]()
            if (data.request !== "")
                tryCompare(callsFixture, "requests", [data.request])
            wait(0)
            compare(callsFixture.requests, data.request !== "" ? [data.request] : [])
            compare(ZUVDirectory.searchText, data.request !== "" ? "" : data.text)
            compare(transfer.visible, data.opened)
            if (data.opened)
                compare(transfer.step, "options")
        }

        function test_screenshot_data() {
            return [
                { tag: "type-light", style: 0, target: colleague, number: "" },
                { tag: "type-dark", style: 1, target: colleague, number: "" },
                { tag: "number-light", style: 0, target: contact, number: "0701555" },
                { tag: "number-dark", style: 1, target: contact, number: "0701555" }
            ]
        }

        // The type step with every button (a colleague in fullscreen), and
        // the number step of a contact reached from a typed number.
        function test_screenshot(data) {
            ZUVShell.setStyle(data.style)
            shared.fullscreenMode = data.target === colleague
            const transfer = prepare(data.target)
            open(transfer, data.number, false)
            if (data.target === contact)
                mouseClick(button(transfer, "blindTransferButton"))
            waitForRendering(step(transfer))
            if (galleryScreenshotDir !== "")
                grabImage(window).save(galleryScreenshotDir + "/transfer-" + data.tag + ".png")
            transfer.close()
            ZUVShell.setStyle(0)
        }
    }
}
