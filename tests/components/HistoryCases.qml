import QtQuick
import QtTest
import Components as Components
import zuv.messaging
import Styles
import Modules as Modules
import ModuleSpecificComponents.History as History
import ModuleSpecificComponents.CallDetails as CallDetails
import zuv.shell
import zuv.objects
import zuv.settings

// The own call history views over the manager of historyFixture, whose pages
// come from the chat fixture's recording platform, and the directory of
// contactsFixture (Dora Dahl is contact 7; calls go out through desk-1, to
// the chat fixture's platform, the last one started):
// the module's tabs, the filter tabs, the rows' icons, lines and actions,
// and the call details' earlier calls.
Item {
    id: cases

    anchors.fill: parent

    Rectangle {
        anchors.fill: parent
        color: CurrentStyle.object.module.backgroundColor1
    }

    // The shared summary popup: a double that records how it was opened.
    QtObject {
        id: transcriptionSummaryPopup

        property var opened: []

        function openFor(transcriptionId, direction, name, number, date, mode) {
            opened = [transcriptionId, direction, name, number, mode]
        }
    }

    Component.onCompleted: Components.Shell.transcriptionSummaryPopup = transcriptionSummaryPopup

    SignalSpy {
        id: navigationSpy
        target: ZUVShell
        signalName: "moduleNavigationRequested"
    }

    Component { id: moduleComponent; Modules.History { width: 480; height: 640 } }
    Component { id: listComponent; History.CallHistoryList { width: 480; height: 640 } }
    Component { id: interactionsComponent; CallDetails.Interactions { width: 480; height: 400 } }

    TestCase {
        id: testCase
        name: "History"
        when: windowShown

        readonly property QtObject messaging: ZUVMessaging
        readonly property ZUVUserRecord shared: ZUVSettings.selectedUserShared
        property bool animations: false
        property string submodule: ""

        function record(id, extra) {
            return Object.assign({ id: id, call_guid: "g" + id, billsec: 65, calldate: "2026-03-02T13:05:00",
                                   direction: "IN", disposition: "ANSWER", src: "+4930111", dst: "12",
                                   org_src: "", transcript_id: "", transcript_status: "" }, extra ?? {})
        }

        // A list on the fixture's manager with the rows of one page loaded.
        function shownList(records, count) {
            chatsFixture.setReply("GET /user/call/history", 200,
                                  { show: "all", count: count ?? records.length, calls: records })
            const page = createTemporaryObject(listComponent, cases, { manager: historyFixture.history })
            verify(page)
            historyFixture.history.init()
            tryCompare(page.listView, "count", records.length)
            return page
        }

        function rowAt(page, index) {
            page.listView.forceLayout()
            const row = page.listView.itemAtIndex(index)
            verify(row)
            return row
        }

        function menuIds(row) {
            return findChild(row, "moreOptions").popupModel.map(entry => entry.id)
        }

        function choose(row, itemId) {
            findChild(row, "moreOptions").clicked(itemId, 0, "")
        }

        // The requests apart from the page loads.
        function sent() {
            return chatsFixture.requests.filter(request => !request.startsWith("GET /user/call/history?"))
        }

        function init() {
            failOnWarning(/.?/)
            animations = shared.enableAnimations
            shared.enableAnimations = false
            submodule = ZUVShell.currentSubmoduleObjectName
            contactsFixture.fill()
            chatsFixture.clear()
            navigationSpy.clear()
            transcriptionSummaryPopup.opened = []
        }

        function cleanup() {
            messageBox.close()
            historyFixture.clear()
            chatsFixture.clear()
            contactsFixture.clear()
            ZUVShell.currentSubmoduleObjectName = submodule
            shared.enableAnimations = animations
        }

        function test_tabFollowsSubmodule_data() {
            return [
                { tag: "calls", submodule: "callHistory", tab: 0, page: "callHistory" },
                { tag: "web chats", submodule: "webchatHistory", tab: 1, page: "webchatHistory" },
                { tag: "another name", submodule: "generalPreferences", tab: 0, page: "callHistory" }
            ]
        }

        // The sub-module name picks the tab, and the page shown names it.
        function test_tabFollowsSubmodule(data) {
            ZUVShell.currentSubmoduleObjectName = data.submodule
            const module = createTemporaryObject(moduleComponent, cases)
            tryVerify(() => module.pageItem !== null)
            compare(module.title, "History")
            compare(module.currentTab, data.tab)
            compare(module.pageItem.objectName, data.page)
            compare(ZUVShell.currentSubmoduleObjectName, data.page)
            const other = data.page === "callHistory" ? "webchatHistory" : "callHistory"
            ZUVShell.currentSubmoduleObjectName = other
            tryVerify(() => module.pageItem !== null && module.pageItem.objectName === other)
        }

        function test_filterTabs_data() {
            return [
                { tag: "all", tab: "allFilter", index: 0, showType: "all", resets: true },
                { tag: "outgoing", tab: "outgoingFilter", index: 1, showType: "outgoing", resets: false },
                { tag: "incoming", tab: "incomingFilter", index: 2, showType: "incoming", resets: false },
                { tag: "missed", tab: "missedFilter", index: 3, showType: "missed", resets: true }
            ]
        }

        // A tab sets the filter and the tab follows it; every call and the
        // missed ones first clear an unread missed-call counter.
        function test_filterTabs(data) {
            const page = shownList([record("1")])
            const manager = historyFixture.history
            manager.showType = data.showType === "incoming" ? "outgoing" : "incoming"
            compare(page.tabs.currentIndex, data.showType === "incoming" ? 1 : 2)
            messaging.unreadMissedCallsCount = 2
            chatsFixture.clearRequests()
            mouseClick(findChild(page, data.tab))
            compare(manager.showType, data.showType)
            compare(page.tabs.currentIndex, data.index)
            // The reset is the click's only request until the reload.
            if (data.resets)
                tryVerify(() => sent().length > 0)
            compare(sent(), data.resets ? ["POST /unread/callhistory/all"] : [])
        }

        function test_icon_data() {
            const answer = CurrentStyle.object.basics.answerColor
            const hangup = CurrentStyle.object.basics.hangupColor
            const normal = CurrentStyle.object.listDelegate.iconNormalColor
            return [
                { tag: "answered in", disposition: "ANSWER", direction: "IN", icon: "call_received.svg", color: answer },
                { tag: "answered out", disposition: "ANSWER", direction: "OUT", icon: "call_made.svg", color: answer },
                { tag: "busy in", disposition: "BUSY", direction: "IN", icon: "call_received.svg", color: hangup },
                { tag: "no answer out", disposition: "NO ANSWER", direction: "OUT", icon: "call_made.svg", color: hangup },
                { tag: "noanswer in", disposition: "NOANSWER", direction: "IN", icon: "call_received.svg", color: hangup },
                { tag: "cancel out", disposition: "CANCEL", direction: "OUT", icon: "call_made.svg", color: hangup },
                { tag: "voicemail", disposition: "VOICEMAIL", direction: "IN", icon: "voicemail.svg", color: normal },
                { tag: "unavailable", disposition: "CHANUNAVAIL", direction: "OUT", icon: "warning.svg", color: hangup },
                { tag: "congestion", disposition: "CONGESTION", direction: "IN", icon: "warning.svg", color: hangup },
                { tag: "invalid", disposition: "INVALID", direction: "IN", icon: "warning.svg", color: hangup },
                { tag: "unknown", disposition: "ABANDON", direction: "IN", icon: "warning.svg", color: hangup }
            ]
        }

        function test_icon(data) {
            const page = shownList([record("1", { disposition: data.disposition, direction: data.direction })])
            const icon = findChild(rowAt(page, 0), "dispositionIcon")
            verify(String(icon.source).endsWith("/" + data.icon), String(icon.source))
            verify(Qt.colorEqual(icon.color, data.color), String(icon.color))
        }

        function test_lines_data() {
            return [
                { tag: "contact", extra: { remote_pbx_contact_id: "7", src: "+4940123" },
                  first: "Dora Dahl", second: "+4940123" },
                { tag: "number only", extra: {}, first: "+4930111", second: "" },
                { tag: "forwarded in", extra: { org_src: "+4955500" }, first: "+4930111", second: "+4955500" },
                { tag: "original equals source", extra: { org_src: "+4930111" }, first: "+4930111", second: "" },
                { tag: "outgoing ignores original", extra: { direction: "OUT", dst: "+4977700", org_src: "+4955500" },
                  first: "+4977700", second: "" }
            ]
        }

        // The other party's name over its number; without a name the number,
        // over the original caller of a forwarded incoming call.
        function test_lines(data) {
            const page = shownList([record("1", data.extra)])
            const row = rowAt(page, 0)
            compare(findChild(row, "firstLine").text, data.first)
            const second = findChild(row, "secondLine")
            compare(second.visible, data.second !== "")
            compare(second.text, data.second)
            compare(findChild(row, "callTime").text, "13:05")
            compare(findChild(row, "talkTime").text, "01:05")
        }

        function test_callButtonDials_data() {
            return [
                { tag: "outgoing: called number", extra: { direction: "OUT", dst: "0301", src: "12", org_src: "0302" },
                  number: "0301" },
                { tag: "incoming: original caller", extra: { src: "0401", org_src: "0402" }, number: "0402" },
                { tag: "incoming: caller", extra: { src: "0501" }, number: "0501" },
                { tag: "missed: caller", extra: { src: "0601", disposition: "CANCEL" }, number: "0601" }
            ]
        }

        function test_callButtonDials(data) {
            const page = shownList([record("1", data.extra)])
            chatsFixture.clearRequests()
            const button = findChild(rowAt(page, 0), "callButton")
            verify(button.visible && button.enabled)
            // The desk phone's call request carries no body type.
            ignoreWarning(/content-type missing/)
            mouseClick(button)
            tryVerify(() => sent().length > 0)
            compare(sent(), ["POST /account/desk-1/call exten=" + data.number])
        }

        function test_callTravelButton_data() {
            return [
                { tag: "answered in", extra: {}, enabled: true },
                { tag: "answered out", extra: { direction: "OUT" }, enabled: false },
                { tag: "missed in", extra: { disposition: "CANCEL" }, enabled: false }
            ]
        }

        // Only an answered incoming call has a route; the button opens it under the row.
        function test_callTravelButton(data) {
            const page = shownList([record("1", data.extra)])
            const row = rowAt(page, 0)
            const button = findChild(row, "callTravelButton")
            compare(button.enabled, data.enabled)
            compare(row.height, 60)
            if (!data.enabled)
                return
            mouseClick(button)
            verify(row.listItem.expanded)
            const callTravel = findChild(row, "callTravel")
            verify(callTravel.visible)
            tryCompare(row, "height", 48 + callTravel.height)
            mouseClick(button)
            verify(!row.listItem.expanded)
            tryCompare(row, "height", 60)
        }

        function test_summaryButton_data() {
            return [
                { tag: "no transcript", extra: {}, own: true, visible: false },
                { tag: "failed transcript", extra: { transcript_id: "t1", transcript_status: "error" }, own: true,
                  visible: false },
                { tag: "own history", extra: { transcript_id: "t1", transcript_status: "done" }, own: true,
                  visible: true, mode: "" },
                { tag: "call views", extra: { transcript_id: "t1", remote_pbx_contact_id: "7", src: "+4940123" },
                  own: false, visible: true, mode: "hideShowMore" }
            ]
        }

        // The summary opens in full from the own history, without the way
        // to the transcript from the call views.
        function test_summaryButton(data) {
            const page = shownList([record("1", data.extra)])
            const row = rowAt(page, 0)
            row.ownCallHistory = data.own
            const button = findChild(row, "summaryButton")
            compare(button.visible, data.visible)
            if (!data.visible)
                return
            mouseClick(button)
            const name = data.own ? "" : "Dora Dahl"
            compare(transcriptionSummaryPopup.opened, ["t1", "IN", name, row.listItem.remoteNumber, data.mode])
        }

        // The menu: a contact only for an unknown number, an SMS to the number, removal.
        function test_menu() {
            const page = shownList([record("1"), record("2", { remote_pbx_contact_id: "7", src: "+4940123" })])
            compare(menuIds(rowAt(page, 0)), ["addContact", "sendSms", "remove"])
            compare(menuIds(rowAt(page, 1)), ["sendSms", "remove"])

            choose(rowAt(page, 1), "sendSms")
            tryCompare(navigationSpy, "count", 1)
            compare(navigationSpy.signalArguments[0][0], "sms")
            compare(navigationSpy.signalArguments[0][1], { editorNumbersString: "+4940123", editorExpanded: true })

            choose(rowAt(page, 0), "addContact")
            tryCompare(navigationSpy, "count", 2)
            compare(navigationSpy.signalArguments[1][0], "contactCreator")
            compare(navigationSpy.signalArguments[1][1], { initNumber: "+4930111" })
        }

        // Removing asks first; only an OK removes the row.
        function test_removeAsks() {
            const page = shownList([record("1"), record("2")])
            chatsFixture.clearRequests()
            choose(rowAt(page, 1), "remove")
            verify(messageBox.visible)
            compare(messageBox.title, "Information")
            messageBox.__answer(false)
            compare(page.listView.count, 2)
            choose(rowAt(page, 1), "remove")
            messageBox.__answer(true)
            compare(page.listView.count, 1)
            tryVerify(() => sent().length > 0)
            compare(sent(), ["DELETE /call/history/2"])
        }

        function test_removeAll() {
            const page = shownList([record("1"), record("2")])
            chatsFixture.clearRequests()
            page.searchBar.removeAllClicked()
            verify(messageBox.visible)
            compare(messageBox.title, "Information")
            messageBox.__answer(true)
            compare(page.listView.count, 0)
            tryVerify(() => sent().length > 0)
            compare(sent(), ["DELETE /user/call/history"])
        }

        // The footer tells whether more pages follow; the end of the list asks for one.
        function test_pagingFooter() {
            const records = []
            for (let i = 0; i < 50; ++i)
                records.push(record(String(i + 1)))
            const page = shownList(records, 80)
            page.listView.forceLayout()
            const footerText = () => findChild(page.listView.footerItem, "footerText").text
            compare(footerText(), "Loading...")
            chatsFixture.clearRequests()
            page.listView.positionViewAtEnd()
            tryVerify(() => chatsFixture.requests.some(request => request.includes("limit_from=50")))
            page.destroy()
            const full = shownList([record("1")])
            full.listView.forceLayout()
            compare(findChild(full.listView.footerItem, "footerText").text, "No more data")
        }

        // The search bar writes the manager's text and starts from it.
        function test_searchText() {
            const manager = historyFixture.history
            let page = shownList([record("1")])
            page.searchBar.text = "ad a"
            compare(manager.searchText, "ad a")
            page.destroy()
            page = createTemporaryObject(listComponent, cases, { manager: manager })
            compare(page.searchBar.text, "ad a")
        }

        // The call details list the call's earlier calls in plain rows.
        function test_interactionsShowCallHistory() {
            const call = historyFixture.callWithHistory([record("h1", { src: "0701" }),
                                                         record("h2", { direction: "OUT", dst: "0702" })])
            const view = createTemporaryObject(interactionsComponent, cases, { call: call })
            tryCompare(view, "count", 2)
            view.forceLayout()
            const row = view.itemAtIndex(1)
            verify(row)
            verify(!row.ownCallHistory)
            compare(findChild(row, "firstLine").text, "0702")
            verify(!findChild(row, "callButton").visible)
            verify(!findChild(row, "moreOptions").visible)
            verify(!findChild(row, "callTravelButton").visible)
        }
    }
}
