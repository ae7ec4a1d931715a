import QtQuick
import QtTest
import zuv.shell
import Styles
import Modules as Modules
import FullscreenModules as FullscreenModules
import ModuleSpecificComponents.Queues.History as QueueHistory
import zuv.objects
import zuv.settings
import zuv.contactcentre
import zuv.contacts

// The queues list with its hide/show/sort page, all queues and the call
// history on real queues: loaded by the program's queues manager
// (queuesModuleFixture) or read from queue records (queueViewsFixture,
// whose recording platform answers the views' requests).
Item {
    id: cases

    anchors.fill: parent

    Rectangle {
        anchors.fill: parent
        color: CurrentStyle.object.module.backgroundColor1
    }

    Component { id: queuesComponent; Modules.Queues { width: 360; height: 600 } }
    Component { id: queueDetailsComponent; Modules.QueueDetails { width: 800; height: 700 } }
    Component { id: allCallersComponent; Modules.AllCallers { width: 600; height: 700 } }
    Component { id: queuesAndMembersComponent; FullscreenModules.QueuesAndMembers { width: 900; height: 600 } }
    Component { id: callersAndHistoryComponent; FullscreenModules.CallersAndHistory { width: 900; height: 600 } }
    Component { id: historyComponent; QueueHistory.History { width: 500; height: 600 } }
    Component { id: rowComponent; QueueHistory.HistoryDelegate { width: 500 } }

    // A call record as the delegate reads it; requestUpdateHandled is recorded.
    Component {
        id: recordDouble

        QtObject {
            property string id: "r1"
            property var srcContact: null
            property var queue: null
            property string srcNumber: "0701234567"
            property string disposition: "NO ANSWER"
            property string answeredBy: ""
            property string reason: ""
            property date callDate: new Date(2026, 11, 16, 9, 30)
            property int talkTime: 0
            property int waitTime: 42
            property bool containsHandled: false
            property string handledNote: "called back"
            property string handledUserId: ""
            property string handledCreatedBy: ""
            property string handledStatus: ""
            property date handledUpdated: new Date(2026, 11, 16, 10, 5)
            property string transcriptionId: ""
            property string transcriptionStatus: ""
            property var updates: []

            function requestUpdateHandled(note, status, assignedUserId, autoDelete) {
                updates = updates.concat([[note, status, assignedUserId, autoDelete]])
            }
        }
    }

    Component { id: showAllSpy; SignalSpy { signalName: "showAllCallersClicked" } }
    SignalSpy { id: navigations; target: ZUVShell; signalName: "moduleNavigationRequested" }

    TestCase {
        id: testCase
        name: "QueuesModule"
        when: windowShown

        readonly property ZUVUserRecord shared: ZUVSettings.selectedUserShared
        property bool animations: false
        property bool onlyMemberQueues: false
        property int callersScope: 0

        // Server order: Support, Billing, Sales; the user is an agent of none,
        // so the first stored order is the names' order.
        readonly property var records: [
            { id: "802", name: "Support", pbx_queue_number: "802" },
            { id: "803", name: "Billing", pbx_queue_number: "803" },
            { id: "801", name: "Sales", pbx_queue_number: "801" }
        ]

        function ids(list) {
            const result = []
            for (let row = 0; row < list.count; ++row)
                result.push(list.qmlGetIdByIndex(row))
            return result
        }

        function hidden(list) {
            const result = []
            for (let row = 0; row < list.count; ++row) {
                if (list.qmlGetByIndex(row).isHidden)
                    result.push(list.qmlGetIdByIndex(row))
            }
            return result
        }

        function rowOf(list, index) {
            list.forceLayout()
            return list.itemAtIndex(index)
        }

        function ownUser() {
            const entry = directoryViewsFixture.addEntry({ id: "1", name: "Ada", surname: "Lund", extension: "101" }, true)
            directoryViewsFixture.makeOwnUser(entry)
            return entry
        }

        function init() {
            failOnWarning(/.?/)
            animations = shared.enableAnimations
            shared.enableAnimations = false
            onlyMemberQueues = shared.allCallersOnlyMemberQueues
            callersScope = ZUVSettings.selectedUserLocal.fullscreenQueueCallersScope
        }

        function cleanup() {
            queuesModuleFixture.clear()
            queueViewsFixture.clear()
            directoryViewsFixture.clear()
            ZUVDirectory.searchText = ""
            shared.enableAnimations = animations
            shared.allCallersOnlyMemberQueues = onlyMemberQueues
            ZUVSettings.selectedUserLocal.fullscreenQueueCallersScope = callersScope
            globalListPopup.close()
            tryCompare(window, "openOverlayCount", 0)
        }

        function choose(button, row) {
            mouseClick(button)
            tryCompare(globalListPopup, "opened", true)
            const list = findChild(globalListPopup.contentItem, "popupRows")
            list.forceLayout()
            mouseClick(list.itemAtIndex(row), 5, 5)
            tryCompare(globalListPopup, "visible", false)
        }

        // Hiding a queue and dragging another to the top on the page are
        // stored: after a restart the manager lists the queues the same way.
        function test_hideAndSortPersistAcrossRestart() {
            queuesModuleFixture.load(records)
            compare(ids(ZUVContactCentre.queues), ["803", "801", "802"])
            const view = createTemporaryObject(queuesComponent, cases)
            mouseClick(findChild(view, "queuesPreferencesButton"))
            tryCompare(view, "preferencesShown", true)
            const rows = findChild(view, "preferencesRows")

            mouseClick(findChild(rowOf(rows, 1), "queueEye"))
            compare(hidden(ZUVContactCentre.queues), ["801"])
            // Support (last) is dragged by its handle over Billing (first).
            const handle = findChild(rowOf(rows, 2), "dragHandle")
            const start = handle.mapToItem(rows, handle.width / 2, handle.height / 2)
            mousePress(rows, start.x, start.y)
            for (let step = 1; step <= 14; ++step)
                mouseMove(rows, start.x, start.y - step * 5, -1, Qt.LeftButton)
            mouseRelease(rows, start.x, start.y - 70)
            tryVerify(() => ids(ZUVContactCentre.queues)[0] === "802")
            compare(ids(ZUVContactCentre.queues), ["802", "803", "801"])

            verify(queuesModuleFixture.restart(records))
            compare(ids(ZUVContactCentre.queues), ["802", "803", "801"])
            compare(hidden(ZUVContactCentre.queues), ["801"])
            compare(ids(ZUVContactCentre.visibleQueues), ["802", "803"])
        }

        // Rows take turns between callers and web chats only while they can
        // be seen: hidden, or in a minimised window, nothing wakes for them.
        function test_turnsOnlyWhileShown() {
            queuesModuleFixture.load(records)
            const view = createTemporaryObject(queuesComponent, cases)
            const turns = findChild(view, "webchatCountTurns")
            verify(turns.running)
            view.visible = false
            verify(!turns.running)
            view.visible = true
            verify(turns.running)
            view.Window.window.showMinimized()
            tryVerify(() => !turns.running, 20000)
            view.Window.window.showNormal()
            tryVerify(() => turns.running, 20000)
        }

        // "All queues" hides and shows every queue; a single queue's eye
        // brings the "All queues" eye along, which starts shown on every page.
        function test_allQueuesEye() {
            queuesModuleFixture.load(records)
            const view = createTemporaryObject(queuesComponent, cases)
            mouseClick(findChild(view, "queuesPreferencesButton"))
            mouseClick(findChild(view, "allQueuesEye"))
            compare(hidden(ZUVContactCentre.queues), ["803", "801", "802"])
            compare(ZUVContactCentre.visibleQueues.count, 0)
            mouseClick(findChild(rowOf(findChild(view, "preferencesRows"), 0), "queueEye"))
            compare(hidden(ZUVContactCentre.queues), ["801", "802"])
            compare(findChild(view, "queuesPreferences").allHidden, false)
            mouseClick(findChild(view, "backButton"))
            tryCompare(view, "preferencesShown", false)
            mouseClick(findChild(view, "queuesPreferencesButton"))
            tryCompare(view, "preferencesShown", true)
            mouseClick(findChild(view, "allQueuesEye"))
            compare(hidden(ZUVContactCentre.queues), ["803", "801", "802"])
        }

        // A click expands and selects a queue and opens its details; a search
        // collapses it; Tab steps to the next visible queue.
        function test_expandSearchAndTab() {
            queuesModuleFixture.load(records)
            const view = createTemporaryObject(queuesComponent, cases)
            navigations.clear()
            const list = findChild(view, "queueRows")
            mouseClick(findChild(rowOf(list, 1), "queueTextArea"))
            compare(view.expandedId, "801")
            compare(ZUVContactCentre.selectedQueue.id, "801")
            tryCompare(navigations, "count", 1)
            compare(navigations.signalArguments[0][0], "queueDetails")
            ZUVDirectory.searchText = "sa"
            compare(view.expandedId, "")
            ZUVDirectory.searchText = ""
            view.expandedId = "803"
            view.forceActiveFocus()
            keyClick(Qt.Key_Tab)
            compare(view.expandedId, "801")
            keyClick(Qt.Key_Tab, Qt.ShiftModifier)
            compare(view.expandedId, "803")
            const allCallers = createTemporaryObject(showAllSpy, cases, { target: view })
            mouseClick(findChild(view, "showAllCallersButton"))
            compare(allCallers.count, 1)
        }

        // The tabs: every caller (or only those of the user's queues, each
        // with its queue's name), and the history of every queue.
        function test_allCallersTabs() {
            ownUser()
            queueViewsFixture.addQueue({ id: "801", name: "Sales", pbx_queue_number: "801",
                                         members: [{ id: "m1", pbx_user_id: "1", pbx_queue_id: "801", membername: "Ada" }],
                                         callers: [{ id: "c1", number: "0701", position: 1, pbx_queue_id: "801" }] })
            queueViewsFixture.addQueue({ id: "802", name: "Support", pbx_queue_number: "802",
                                         callers: [{ id: "c2", number: "0702", position: 1, pbx_queue_id: "802" },
                                                   { id: "c3", number: "0703", position: 2, pbx_queue_id: "802" }] })
            queuesModuleFixture.addHistoryRow(ZUVContactCentre.allQueuesHistory,
                                              { id: "h1", callerid: "0709", disposition: "ANSWERED",
                                                ast_queue_id: "801", calldate: "2026-12-16 09:30:00" })
            shared.allCallersOnlyMemberQueues = false
            queueViewsFixture.clearRequests()
            const view = createTemporaryObject(allCallersComponent, cases)
            // Opening asks for a page of the all-queues history.
            tryVerify(() => queueViewsFixture.requests.some(request => request.startsWith("GET /queue/cdr")))

            let callers = findChild(view, "queueCallers")
            compare(callers.count, 3)
            verify(callers.showQueueName)
            mouseClick(findChild(view, "allCallersSettingsButton"))
            tryVerify(() => findChild(view, "allCallersSettings").height > 0)
            const onlyMembers = findChild(view, "allCallersOnlyMemberQueues")
            mouseClick(onlyMembers)
            compare(shared.allCallersOnlyMemberQueues, true)
            tryCompare(callers, "model", ZUVContactCentre.queuesOwnCallers)
            tryCompare(callers, "count", 1)

            mouseClick(findChild(view, "historyTab"))
            tryVerify(() => findChild(view, "historyList") !== null)
            const history = findChild(view, "queueHistory")
            compare(history.showAll, true)
            const row = rowOf(findChild(history, "historyList"), 0)
            verify(row.queueNameVisible)
            compare(findChild(row, "callerText").text, "0709")
            mouseClick(findChild(view, "callersTab"))
            tryVerify(() => findChild(view, "queueCallers") !== null)
        }

        // No queue selected: nothing to show, and nothing is left to load.
        function test_historyWithoutQueue() {
            ZUVContactCentre.selectedQueue = null
            const view = createTemporaryObject(historyComponent, cases)
            compare(view.count, 0)
            compare(findChild(view, "footerText").text, "No more data")
        }

        // The filter buttons set at most one filter of the selected queue; a
        // call record gets the call row, with its queue's filters.
        function test_historyFiltersAndRows() {
            const queue = queueViewsFixture.addQueue({ id: "801", name: "Sales", pbx_queue_number: "801" })
            queueViewsFixture.select(queue)
            queuesModuleFixture.addHistoryRow(queue.history, { id: "h1", callerid: "0709", disposition: "NO ANSWER",
                                                               reason: "EXITWITHTIMEOUT", ast_queue_id: "801",
                                                               calldate: "2026-12-16 09:30:00" })
            const view = createTemporaryObject(historyComponent, cases, { showHistoryTypeSelector: false })
            compare(view.count, 1)
            const row = rowOf(findChild(view, "historyList"), 0)
            compare(findChild(row, "outcomeText").text, "Timeout")
            verify(!row.queueNameVisible)

            mouseClick(findChild(view, "missedUnhandledFilter"))
            compare([queue.historyFilterAnswered, queue.historyFilterMissedHandled, queue.historyFilterMissedUnhandled],
                    [false, false, true])
            verify(findChild(view, "missedUnhandledFilter").active)
            mouseClick(findChild(view, "answeredFilter"))
            compare([queue.historyFilterAnswered, queue.historyFilterMissedHandled, queue.historyFilterMissedUnhandled],
                    [true, false, false])
            mouseClick(findChild(view, "answeredFilter"))
            compare([queue.historyFilterAnswered, queue.historyFilterMissedHandled, queue.historyFilterMissedUnhandled],
                    [false, false, false])
        }

        function test_handledEditor_data() {
            return [
                { tag: "unhandled, Handled under Missed Unhandled", status: "", button: "Handled", unhandled: true,
                  update: ["handled", true] },
                { tag: "unhandled, Handled without filter", status: "new", button: "Handled", update: ["handled", false] },
                { tag: "own handled, Unhandled under Missed Handled", status: "handled", own: true, button: "Unhandled",
                  handled: true, update: ["new", true] },
                { tag: "Save keeps the status and the row", status: "new", button: "Save", unhandled: true,
                  update: ["new", false] },
                { tag: "in progress: only Save", status: "inprogress", button: "Save", unhandled: true,
                  buttons: ["Save"], update: ["inprogress", false] },
                { tag: "handled by another: read-only", status: "handled", handledBy: "Bo", buttons: [] }
            ]
        }

        // The task editor's buttons store the note with the user's id; the
        // row leaves a filtered list only when the new state no longer fits.
        function test_handledEditor(data) {
            const own = ownUser()
            const record = createTemporaryObject(recordDouble, cases, {
                handledStatus: data.status, containsHandled: data.status !== "",
                handledUserId: data.own ? own.baseId : (data.handledBy ? "2" : ""),
                handledCreatedBy: data.handledBy ?? (data.own ? "Ada" : "")
            })
            const row = createTemporaryObject(rowComponent, cases, {
                listItem: record, filterMissedHandled: data.handled ?? false,
                filterMissedUnhandled: data.unhandled ?? false
            })
            verify(row.expandable)
            let toggles = 0
            row.toggled.connect(() => { ++toggles; row.expanded = !row.expanded })
            mouseClick(findChild(row, "outcomeText"))
            compare(row.expanded, true)
            const task = findChild(row, "handleTask")
            tryCompare(task, "height", 200)
            compare(task.text, "called back")

            const shown = []
            for (const text of ["Unhandled", "Handled", "Save"]) {
                const button = findButton(task, text)
                if (button && button.visible && !task.readOnly)
                    shown.push(text)
            }
            if (data.buttons !== undefined) {
                compare(shown, data.buttons)
                if (data.buttons.length === 0)
                    return
            }
            mouseClick(findButton(task, data.button))
            compare(record.updates, [["called back", data.update[0], own.baseId, data.update[1]]])
            compare(row.expanded, false)
        }

        function findButton(item, text) {
            if (item.text === text && item.hasOwnProperty("leftRightPadding"))
                return item
            for (let i = 0; i < item.children.length; ++i) {
                const found = findButton(item.children[i], text)
                if (found)
                    return found
            }
            return null
        }

        function test_callRowTexts_data() {
            return [
                { tag: "number only", record: {}, caller: "0701234567", outcome: "Missed call" },
                { tag: "nothing", record: { srcNumber: "" }, caller: "Missing", outcome: "Missed call" },
                { tag: "answered by", record: { disposition: "ANSWERED", answeredBy: "Bo Ek" }, caller: "0701234567",
                  outcome: "Bo Ek", icon: "call_received.svg" },
                { tag: "answered", record: { disposition: "ANSWERED" }, caller: "0701234567", outcome: "Answered",
                  icon: "call_received.svg" },
                { tag: "ringback", record: { reason: "EXIT_WITH_RINGBACK" }, caller: "0701234567",
                  outcome: "Ringback chosen" },
                { tag: "handled", record: { handledStatus: "handled" }, caller: "0701234567", outcome: "Missed Handled" }
            ]
        }

        // The caller line, the outcome line and the icon of a record; the
        // caller's own text is never read as markup.
        function test_callRowTexts(data) {
            const record = createTemporaryObject(recordDouble, cases, data.record)
            const row = createTemporaryObject(rowComponent, cases, { listItem: record })
            compare(findChild(row, "callerText").text, data.caller)
            compare(findChild(row, "outcomeText").text, data.outcome)
            compare(findChild(row, "outcomeText").textFormat, Text.PlainText)
            verify(findChild(row, "dispositionIcon").source.endsWith(data.icon ?? "call_missed.svg"))
        }

        function test_fullscreenScopes_data() {
            return [
                { tag: "selected queue", row: 0, callers: 1, title: "Sales", queueNames: false },
                { tag: "own queues", row: 1, callers: 1, title: "Queues you are a member of", queueNames: true },
                { tag: "all queues", row: 2, callers: 2, title: "All Queues", queueNames: true }
            ]
        }

        // The callers' scope is the user's local setting; the history's
        // lasts while the panel does and starts at the selected queue.
        function test_fullscreenScopes(data) {
            ownUser()
            const sales = queueViewsFixture.addQueue({ id: "801", name: "Sales", pbx_queue_number: "801",
                                                       members: [{ id: "m1", pbx_user_id: "1", pbx_queue_id: "801",
                                                                   membername: "Ada" }],
                                                       callers: [{ id: "c1", number: "0701", position: 1,
                                                                   pbx_queue_id: "801" }] })
            queueViewsFixture.addQueue({ id: "802", name: "Support", pbx_queue_number: "802",
                                         callers: [{ id: "c2", number: "0702", position: 1, pbx_queue_id: "802" }] })
            queueViewsFixture.select(sales)
            const view = createTemporaryObject(callersAndHistoryComponent, cases)
            choose(findChild(view, "callersScopeButton"), data.row)
            compare(ZUVSettings.selectedUserLocal.fullscreenQueueCallersScope, data.row)
            compare(findChild(view, "callersScopeTitle").text, data.title)
            const callers = findChild(view, "queueCallers")
            tryCompare(callers, "count", data.callers)
            compare(callers.showQueueName, data.queueNames)
            compare(findChild(view, "callersTitle").text, "Callers (" + data.callers + ")")

            const history = findChild(view, "queueHistory")
            compare(history.showAll, false)
            compare(findChild(view, "historyTitle").text, "History (Sales)")
            choose(findChild(view, "historyScopeButton"), 1)
            compare(history.showAll, true)
            compare(findChild(view, "historyTitle").text, "History (All Queues)")
        }

        function test_queueDetailsPanes_data() {
            return [
                { tag: "queue with web chat", channel: "ch1", tabs: true, chats: true },
                { tag: "queue without web chat", channel: "", tabs: false, chats: false }
            ]
        }

        // The header's switch puts the history in the agents' place, with the
        // CALLS/LIVECHAT tabs only for a queue with web chat; the callers take
        // the whole row while the queue has no web chat.
        function test_queueDetailsPanes(data) {
            const queue = queueViewsFixture.addQueue({ id: "801", name: "Sales", pbx_queue_number: "801",
                                                       webchat_channel_id: data.channel })
            queueViewsFixture.select(queue)
            const view = createTemporaryObject(queueDetailsComponent, cases)
            compare(queue.webchatChannelId, data.channel)
            // The split panes lie in the splitter's own content item.
            const pane = findChild(view.upperPane, "agentsOrHistory")
            compare(pane.item.objectName, "queueMembers")
            mouseClick(findChild(view, "historyButton"))
            tryVerify(() => pane.item?.objectName === "queueHistory")
            const history = pane.item
            compare(history.showAll, false)
            compare(history.showHistoryTypeSelector, data.tabs)
            const callers = findChild(view.lowerContent, "queueCallersModule")
            const chats = findChild(view.lowerContent, "queueChatsModule")
            compare(chats.visible, data.chats)
            tryVerify(() => data.chats ? callers.width < view.lowerContent.width * 0.6
                                       : callers.width === view.lowerContent.width)
        }

        function test_fullscreenSortMenu_data() {
            return [
                { tag: "may log members in", login: true,
                  texts: ["Active (active first)", "Name (A–Z)", "Priority (highest first)", "Reorder"] },
                { tag: "may not", login: false, texts: ["Active (active first)", "Name (A–Z)", "Priority (highest first)"] }
            ]
        }

        // "Reorder" is offered with the right to log members in and only
        // while the agents go by priority; it toggles reordering, and any
        // other order ends it.
        function test_fullscreenSortMenu(data) {
            const queue = queueViewsFixture.addQueue({ id: "801", name: "Sales", pbx_queue_number: "801",
                                                       access: { login_members: data.login } })
            queueViewsFixture.select(queue)
            const view = createTemporaryObject(queuesAndMembersComponent, cases)
            compare(findChild(view, "selectedQueueTitle").text, "Sales (0)")
            const button = findChild(view, "sortMembersButton")
            mouseClick(button)
            tryCompare(globalListPopup, "opened", true)
            const list = findChild(globalListPopup.contentItem, "popupRows")
            list.forceLayout()
            const texts = []
            for (let row = 0; row < list.count; ++row)
                texts.push(list.itemAtIndex(row).item.displayText)
            compare(texts, data.texts)
            globalListPopup.close()
            tryCompare(globalListPopup, "visible", false)
            if (!data.login)
                return
            choose(button, 2)
            compare(queue.sortMembersBy, 0)
            choose(button, 3)
            verify(view.reorderEnabled)
            choose(button, 0)
            compare(queue.sortMembersBy, 1)
            verify(!view.reorderEnabled)
            view.sortMenu().forEach(item => { if (item.id === "reorder") verify(!item.enabled) })
        }
    }
}
