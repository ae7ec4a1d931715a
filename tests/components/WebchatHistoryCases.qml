import QtQuick
import QtTest
import Styles
import Modules as Modules
import ModuleSpecificComponents.History as History
import ModuleSpecificComponents.Queues.History as QueueHistory
import zuv.shell
import zuv.contactcentre

// The user's own web chat history, the chat rows of the queue history and
// the messages of one ended chat, with the program's web chat manager and
// model hub. The company of contactsFixture is the directory (Ada, "1",
// is the own user; Bob, "2", a colleague); the history pages and the
// chats' events come from that fixture's recording platform.
Item {
    id: cases

    anchors.fill: parent

    Rectangle {
        anchors.fill: parent
        color: CurrentStyle.object.module.backgroundColor1
    }

    Component { id: listComponent; History.WebchatHistoryList { width: 420; height: 600 } }
    Component { id: detailsComponent; Modules.WebchatHistoryDetails { width: 600; height: 700 } }
    Component { id: queueRowComponent; QueueHistory.WebchatHistoryDelegate { width: 420 } }
    Component {
        id: queueRowsComponent

        Column {
            width: 420
            spacing: 4

            Repeater {
                model: ["s1", "s2", "s3"]

                QueueHistory.WebchatHistoryDelegate {
                    required property string modelData

                    width: 420
                    history: ZUVContactCentre.webchatSessionHistory.qmlGetById("webchat_" + modelData)
                }
            }
        }
    }

    SignalSpy { id: navigationSpy; target: ZUVShell; signalName: "moduleNavigationRequested" }

    TestCase {
        id: testCase
        name: "WebchatHistory"
        when: windowShown

        readonly property QtObject manager: ZUVContactCentre.webchatSessionsManager
        readonly property string historyPath: "GET /user/webchat/history"

        // One ended chat as the platform lists it; agentId "" is a missed
        // chat. age: minutes before 10:00 that the chat ended (0 by default).
        function session(id, visitorName, agentId, age) {
            const inputs = visitorName === "" ? []
                : [{ session_state: "start", input_key: "name", input_value: visitorName }]
            const ended = new Date(Date.UTC(2026, 2, 2, 10, -(age ?? 0)))
            return { session_id: id, pbx_user_id: agentId, created_utc: "2026-03-02T08:15:00Z",
                     terminated_utc: ended.toISOString().replace(".000", ""), session_input: inputs }
        }

        function historyPage(sessions, total) {
            return { items: { sessions: sessions, total_session_count: total } }
        }

        // count text events, newest first, numbered from first.
        function eventsPage(first, count) {
            const events = []
            for (let i = first; i < first + count; ++i)
                events.push({ session_id: "s1", event_type: "text", msg_state: "delivered",
                              text_msg: "message " + i, pbx_user_id: i % 2 ? "1" : "0",
                              added_utc: "2026-03-02T09:" + String(39 - i % 30).padStart(2, "0") + ":00Z" })
            return { items: { events: events } }
        }

        // The requests of the web chat views, without usage events.
        function webchatRequests() {
            return contactsFixture.requests.filter(request => request.includes("/webchat/"))
        }

        // Rows in the hub's history, read from a page the platform sends.
        function loadRows(sessions) {
            contactsFixture.setReply(historyPath, 200, historyPage(sessions, sessions.length))
            manager.getHistory(true)
            tryCompare(ZUVContactCentre.webchatSessionHistory, "count", sessions.length)
            contactsFixture.clearRequests()
        }

        function rowById(id) {
            return ZUVContactCentre.webchatSessionHistory.qmlGetById("webchat_" + id)
        }

        // The row once it has grown in.
        function listRow(list, index) {
            list.listView.forceLayout()
            const row = list.listView.itemAtIndex(index)
            tryCompare(row, "scale", 1)
            return row
        }

        function init() {
            contactsFixture.fill()
            navigationSpy.clear()
        }

        function cleanup() {
            tryVerify(() => !manager.isLoadingHistory)
            ZUVContactCentre.selectedWebchatSessionHistory = null
            const rows = ZUVContactCentre.webchatSessionHistory
            while (rows.count > 0)
                rows.remove(0)
            manager.allHistoryRowsCount = -1
            manager.isDisplayingHistory = false
            contactsFixture.clear()
        }

        function test_listAsksForItsFirstPageWhileShown() {
            contactsFixture.setReply(historyPath, 200, historyPage([session("s1", "jane doe", "1"),
                                                                    session("s2", "", "", 5)], 2))
            const list = createTemporaryObject(listComponent, cases)
            verify(manager.isDisplayingHistory)
            tryCompare(list.listView, "count", 2)
            compare(webchatRequests(), [historyPath + "?limit=25"])
            compare(findChild(listRow(list, 0), "nameText").text, "Jane Doe")
            compare(findChild(listRow(list, 1), "nameText").text, "Anonymous")
            compare(findChild(list, "footerText").text, "No more data")
            list.destroy()
            tryVerify(() => !manager.isDisplayingHistory)
        }

        function test_listFooter_data() {
            return [
                { tag: "loading a page that exists", total: 30, loading: true, text: "Loading..." },
                { tag: "total not known", total: -1, loading: true, text: "No more data" },
                { tag: "every row held", total: 1, loading: true, text: "No more data" },
                { tag: "idle", total: 30, loading: false, text: "No more data" },
            ]
        }

        function test_listFooter(data) {
            loadRows([session("s1", "jane doe", "1")])
            const list = createTemporaryObject(listComponent, cases)
            tryVerify(() => !manager.isLoadingHistory)
            manager.allHistoryRowsCount = data.total
            manager.isLoadingHistory = data.loading
            compare(findChild(list, "footerText").text, data.text)
            manager.isLoadingHistory = false
        }

        function test_listPagesAtItsEnd() {
            const first = []
            for (let i = 0; i < 25; ++i)
                first.push(session("p" + i, "visitor " + i, "1", i))
            contactsFixture.setReply(historyPath, 200, historyPage(first, 30))
            const list = createTemporaryObject(listComponent, cases)
            tryCompare(list.listView, "count", 25)
            tryVerify(() => !manager.isLoadingHistory)
            contactsFixture.clearRequests()
            contactsFixture.setReply(historyPath, 200, historyPage([session("p25", "visitor 25", "1", 25)], 30))
            list.listView.positionViewAtEnd()
            tryCompare(list.listView, "count", 26)
            compare(webchatRequests(), [historyPath + "?limit=25&from_session_id=p24"])
        }

        // A page that leaves the end of the list in sight asks for the next
        // one; a page without new rows stops it, whatever total it names.
        function test_listFillsItsView() {
            contactsFixture.setReply(historyPath, 200, historyPage([session("s1", "ann", "1", 0),
                                                                    session("s2", "bo", "1", 5)], 3))
            const list = createTemporaryObject(listComponent, cases)
            tryCompare(list.listView, "count", 2)
            tryVerify(() => webchatRequests().length === 2)
            tryVerify(() => !manager.isLoadingHistory)
            compare(webchatRequests(), [historyPath + "?limit=25", historyPath + "?limit=25&from_session_id=s2"])
            compare(list.listView.count, 2)
        }

        function test_infoButtonOpensTheChat() {
            contactsFixture.setReply(historyPath, 200, historyPage([session("s1", "jane doe", "1")], 1))
            const list = createTemporaryObject(listComponent, cases)
            tryCompare(list.listView, "count", 1)
            mouseClick(findChild(listRow(list, 0), "infoButton"))
            compare(ZUVContactCentre.selectedWebchatSessionHistory, rowById("s1"))
            tryCompare(navigationSpy, "count", 1)
            compare(navigationSpy.signalArguments[0][0], "webchatHistoryDetails")
        }

        function test_queueRow_data() {
            return [
                { tag: "missed", id: "m1", visitor: "", agent: "", icon: "call_missed.svg",
                  name: "Missing", second: "Missed chat", tip: "Missed chat", enabled: false },
                { tag: "taken by a colleague", id: "c1", visitor: "jane doe", agent: "2",
                  icon: "call_received.svg", name: "Jane Doe", second: "Bob Berg", tip: "Chat ended", enabled: false },
                { tag: "taken by the user", id: "o1", visitor: "jane doe", agent: "1",
                  icon: "call_received.svg", name: "Jane Doe", second: "Ada Lund", tip: "Chat ended", enabled: true },
            ]
        }

        function test_queueRow(data) {
            loadRows([session(data.id, data.visitor, data.agent)])
            const row = createTemporaryObject(queueRowComponent, cases, { history: rowById(data.id) })
            verify(findChild(row, "dispositionIcon").source.endsWith(data.icon))
            compare(findChild(row, "nameText").text, data.name)
            compare(findChild(row, "agentText").text, data.second)
            compare(findChild(row, "endedWhen").tip, data.tip)
            compare(findChild(row, "chatButton").enabled, data.enabled)
        }

        function test_detailsWithoutAChat() {
            const details = createTemporaryObject(detailsComponent, cases)
            compare(details.messagesView.count, 0)
            compare(findChild(details, "footerText").text, "No more data")
            compare(webchatRequests(), [])
        }

        function test_detailsLoadOlderMessagesWhileTheChatHasMore() {
            loadRows([session("s1", "jane doe", "1")])
            const eventsPath = "GET /user/webchat/session/s1/history"
            contactsFixture.setReply(eventsPath, 200, eventsPage(0, 25))
            ZUVContactCentre.qmlSetSelectedWebchatSessionHistory(rowById("s1"), ZUVContactCentre.webchatSessionHistory)
            const details = createTemporaryObject(detailsComponent, cases)
            const history = details.history
            tryCompare(details.messagesView, "count", 25)
            tryVerify(() => !history.isLoading)
            compare(webchatRequests(), [eventsPath + "?limit=25&limit_from=0&order=DESC"])
            verify(history.haveMore)

            // The top of the bottom-up list holds the oldest message.
            contactsFixture.setReply(eventsPath, 200, eventsPage(25, 3))
            details.messagesView.positionViewAtEnd()
            tryCompare(details.messagesView, "count", 28)
            tryVerify(() => !history.isLoading)
            compare(webchatRequests().length, 2)
            compare(webchatRequests()[1], eventsPath + "?limit=25&limit_from=25&order=DESC")
            verify(!history.haveMore)
            compare(findChild(details, "footerText").text, "No more data")

            // A short page was the last: back down and up again asks for nothing.
            details.messagesView.positionViewAtBeginning()
            details.messagesView.positionViewAtEnd()
            wait(0)
            compare(webchatRequests().length, 2)

            // The newest message sits at the bottom, read-only in its own-or-visitor colour.
            details.messagesView.positionViewAtBeginning()
            const newest = details.messagesView.itemAtIndex(0)
            compare(newest.message.textContent, "message 0")
            verify(newest.readOnly)
            verify(!newest.enableDeliveryStatusCheck)
        }

        // Pictures only where the run asks for them (scripts/screenshots).
        function save(item, name) {
            if (galleryScreenshotDir === "")
                return
            waitForRendering(item)
            grabImage(item).save(galleryScreenshotDir + "/" + name + ".png")
        }

        // Ctrl+End goes up to the oldest message, which loads the next page;
        // Ctrl+Home back down to the newest.
        function test_detailsKeys() {
            loadRows([session("s1", "jane doe", "1")])
            contactsFixture.setReply("GET /user/webchat/session/s1/history", 200, eventsPage(0, 25))
            ZUVContactCentre.qmlSetSelectedWebchatSessionHistory(rowById("s1"), ZUVContactCentre.webchatSessionHistory)
            const details = createTemporaryObject(detailsComponent, cases)
            const view = details.messagesView
            tryCompare(view, "count", 25)
            tryVerify(() => !details.history.isLoading)
            view.forceActiveFocus()
            verify(view.atYEnd)
            // Reaching the top is seen by its page: rows above move the view off the top.
            keyClick(Qt.Key_End, Qt.ControlModifier)
            tryCompare(view, "count", 50)
            keyClick(Qt.Key_Home, Qt.ControlModifier)
            verify(view.atYEnd)
        }

        // A first page that leaves the top in sight brings the next one at once.
        function test_detailsFillTheirView() {
            loadRows([session("s1", "jane doe", "1")])
            const eventsPath = "GET /user/webchat/session/s1/history"
            contactsFixture.setReply(eventsPath, 200, eventsPage(0, 25))
            ZUVContactCentre.qmlSetSelectedWebchatSessionHistory(rowById("s1"), ZUVContactCentre.webchatSessionHistory)
            const details = createTemporaryObject(detailsComponent, cases, { height: 2400 })
            tryCompare(details.messagesView, "count", 50)
            tryVerify(() => !details.history.isLoading)
            compare(webchatRequests(), [eventsPath + "?limit=25&limit_from=0&order=DESC",
                                        eventsPath + "?limit=25&limit_from=25&order=DESC"])
        }

        function test_screenshot_data() {
            return [{ tag: "light", style: 0 }, { tag: "dark", style: 1 }]
        }

        // The own history, the chat rows of a queue history and one chat's messages.
        function test_screenshot(data) {
            ZUVShell.setStyle(data.style)
            loadRows([session("s1", "jane doe", "1", 0), session("s2", "", "", 20),
                      session("s3", "per olsson", "2", 45)])
            for (const id of ["s1", "s2", "s3"])
                rowById(id).channelName = "Support chat"
            const list = createTemporaryObject(listComponent, cases)
            listRow(list, 2)
            tryVerify(() => !manager.isLoadingHistory)
            save(list, "webchathistory-list-" + data.tag)
            list.destroy()

            const queueRows = createTemporaryObject(queueRowsComponent, cases)
            save(queueRows, "webchathistory-queuerows-" + data.tag)

            contactsFixture.setReply("GET /user/webchat/session/s1/history", 200, eventsPage(0, 6))
            ZUVContactCentre.qmlSetSelectedWebchatSessionHistory(rowById("s1"), ZUVContactCentre.webchatSessionHistory)
            const details = createTemporaryObject(detailsComponent, cases)
            tryCompare(details.messagesView, "count", 6)
            tryCompare(details.messagesView.itemAtIndex(5), "scale", 1)
            save(details, "webchathistory-details-" + data.tag)
            ZUVShell.setStyle(0)
        }
    }
}
