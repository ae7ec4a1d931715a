import QtQuick
import QtTest
import zuv.enums 1.0
import zuv.calls
import Modules as Modules
import zuv.shell
import zuv.settings

Item {
    id: cases

    Component {
        id: detailsComponent
        Modules.CallDetails { width: 760; height: 520 }
    }

    SignalSpy { id: navigations; target: ZUVShell; signalName: "moduleNavigationRequested" }
    SignalSpy { id: searchBarRequests; target: globalSignals; signalName: "activateSearchBar" }

    TestCase {
        name: "CallDetails"
        when: windowShown

        function init() {
            ZUVSettings.selectedUserShared.enableAnimations = false
        }

        function cleanup() {
            globalListPopup.close()
            callsFixture.clear()
            // Navigations still queued would reach the next test's spy.
            settle()
            navigations.clear()
            searchBarRequests.clear()
        }

        function settle() {
            wait(0)
            wait(0)
        }

        // An incoming call from one party with these legs of the user's:
        // [channel id, ChannelStatus]; extra keys are added to the record.
        function record(legs, extra) {
            return Object.assign({
                direction: "IN",
                talktime: 75,
                remote: [{ name: "Ada Lovelace", number: "0701234567" }],
                local: legs.map(([id, state]) => ({ id: id, state: state, answer: 1, pbx_account_id: "desk-1" }))
            }, extra ?? {})
        }

        function showCall(callRecord) {
            const call = callsFixture.add("g-1", callRecord)
            ZUVCalls.selectedCall = call
            const details = createTemporaryObject(detailsComponent, cases)
            verify(details)
            // Rows and columns place their items when the frame is drawn.
            waitForRendering(details)
            return details
        }

        function chooseMenuRow(dropdown, row) {
            mouseClick(findChild(dropdown, "dropButton"))
            tryCompare(globalListPopup, "opened", true)
            const rows = findChild(globalListPopup.contentItem, "popupRows")
            rows.forceLayout()
            mouseClick(rows.itemAtIndex(row), 5, 5)
        }

        function test_queueDetailsWithoutCalls_data() {
            return [
                { tag: "opened without calls", withCall: false, leaves: true },
                { tag: "opened with a call", withCall: true, leaves: false },
                { tag: "the last call goes", withCall: true, removeCall: true, leaves: true }
            ]
        }

        function test_queueDetailsWithoutCalls(data) {
            let call = null
            if (data.withCall) {
                call = callsFixture.add("g-1", record([["ch-1", ChannelStatus.Up]]))
                ZUVCalls.selectedCall = call
            }
            createTemporaryObject(detailsComponent, cases)
            settle()
            if (data.removeCall) {
                compare(navigations.count, 0)
                callsFixture.remove(call)
                compare(ZUVCalls.selectedCall, null)
                settle()
            }
            compare(navigations.count, data.leaves ? 1 : 0)
            if (data.leaves)
                compare(navigations.signalArguments[0][0], "queueDetails")
        }

        function test_header() {
            const details = showCall(record([["ch-1", ChannelStatus.Up]]))
            compare(findChild(details, "callName").text, "Ada Lovelace")
            compare(findChild(details, "talkTime").text, "01:15")
            ZUVCalls.selectedCall = null
            compare(findChild(details, "callName").text, "")
            compare(findChild(details, "talkTime").text, "00:00")
        }

        // Legs [id, status]; the row of the answer menu chosen (-1: the main
        // button); the request expected ("": the button is hidden).
        function test_answer_data() {
            return [
                { tag: "one ringing leg", legs: [["ch-1", ChannelStatus.Ring]], row: -1, menu: false,
                  request: "POST /channel/ch-1/answer" },
                { tag: "two ringing legs: the second from the menu",
                  legs: [["ch-1", ChannelStatus.Ring], ["ch-2", ChannelStatus.Ring]], row: 1, menu: true,
                  request: "POST /channel/ch-2/answer" },
                { tag: "a leg in conversation beside a ringing one",
                  legs: [["ch-1", ChannelStatus.Up], ["ch-2", ChannelStatus.Ring]], row: -1, menu: false,
                  request: "POST /channel/ch-2/answer" },
                { tag: "nothing rings", legs: [["ch-1", ChannelStatus.Up]], request: "" }
            ]
        }

        function test_answer(data) {
            const details = showCall(record(data.legs))
            const answer = findChild(details, "answerDropdown")
            compare(answer.visible, data.request !== "")
            if (data.request === "")
                return
            compare(findChild(answer, "dropButton").visible, data.menu)
            if (data.row < 0)
                mouseClick(answer, 10, answer.height / 2)
            else
                chooseMenuRow(answer, data.row)
            tryCompare(callsFixture, "requests", [data.request])
            compare(searchBarRequests.count, 1)
        }

        function test_hangup_data() {
            return [
                { tag: "every leg from the button", row: -1,
                  requests: ["DELETE /channel/ch-1", "DELETE /channel/ch-2"] },
                { tag: "the first leg from the menu", row: 0, requests: ["DELETE /channel/ch-1"] },
                { tag: "the second leg from the menu", row: 1, requests: ["DELETE /channel/ch-2"] }
            ]
        }

        function test_hangup(data) {
            const details = showCall(record([["ch-1", ChannelStatus.Up], ["ch-2", ChannelStatus.Ring]]))
            const hangup = findChild(details, "hangupDropdown")
            if (data.row < 0)
                mouseClick(hangup, 10, hangup.height / 2)
            else
                chooseMenuRow(hangup, data.row)
            tryVerify(() => callsFixture.requests.length === data.requests.length)
            compare(callsFixture.requests.slice().sort(), data.requests)
        }

        function test_hold() {
            const details = showCall(record([["ch-1", ChannelStatus.Up]]))
            const hold = findChild(details, "holdButton")
            verify(hold.visible)
            mouseClick(hold)
            tryCompare(callsFixture, "requests", ["POST /channel/ch-1/hold"])
        }

        function test_attendedTransfer_data() {
            return [
                { tag: "transfer", row: 0, request: "POST /channel/ch-1/atxfer/transfer" },
                { tag: "retake", row: 1, request: "DELETE /channel/ch-1/atxfer" }
            ]
        }

        function test_attendedTransfer(data) {
            const legs = [["ch-1", ChannelStatus.Up]]
            const details = showCall(record(legs))
            const transfer = findChild(details, "attendedTransferDropdown")
            verify(!transfer.visible, "no transfer runs")
            const call = ZUVCalls.selectedCall
            callsFixture.update(call, record(legs, { atxfer: { id: "atx-1" } }))
            verify(transfer.visible)
            chooseMenuRow(transfer, data.row)
            tryCompare(callsFixture, "requests", [data.request])
            callsFixture.update(call, record(legs))
            verify(!transfer.visible, "the transfer ended")
        }

        function test_tabs() {
            const legs = [["ch-1", ChannelStatus.Up]]
            const details = showCall(record(legs, { transcript_id: "tr-1" }))
            const transcriptTab = findChild(details, "transcriptionTab")
            verify(transcriptTab.visible)
            compare(details.currentTab, 0)
            globalSignals.requestInteractionsTab()
            compare(details.currentTab, 1)
            mouseClick(transcriptTab)
            compare(details.currentTab, 0)
            // A call without a transcript never stays on the hidden tab.
            ZUVCalls.selectedCall = callsFixture.add("g-2", record([["ch-2", ChannelStatus.Up]]))
            verify(!transcriptTab.visible)
            compare(details.currentTab, 1)
        }

        function test_screenshot_data() {
            return [{ tag: "light", style: 0 }, { tag: "dark", style: 1 }]
        }

        // A live call with a second leg ringing and an attended transfer
        // running: every control shows.
        function test_screenshot(data) {
            ZUVShell.setStyle(data.style)
            const details = showCall(record([["ch-1", ChannelStatus.Up], ["ch-2", ChannelStatus.Ring]],
                                            { atxfer: { id: "atx-1" }, transcript_id: "tr-1" }))
            waitForRendering(details)
            if (galleryScreenshotDir !== "")
                grabImage(details).save(galleryScreenshotDir + "/calldetails-" + data.tag + ".png")
            ZUVShell.setStyle(0)
        }
    }
}
