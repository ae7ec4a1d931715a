import QtQuick
import QtTest
import Styles
import zuv.utility 1.0
import zuv.calls
import ModuleSpecificComponents.Queues as Queues
import ModuleSpecificComponents.Queues.Callers as Callers
import ModuleSpecificComponents.Queues.Agents as Agents
import zuv.shell
import zuv.objects
import zuv.settings
import zuv.contacts

// The queue rows, header, statistics, callers and agents on real queues
// (queueViewsFixture) whose agents are entries of the hub's directory
// (directoryViewsFixture); the agents' requests reach the queue fixture's
// recording platform.
Item {
    id: cases

    anchors.fill: parent

    Rectangle {
        anchors.fill: parent
        color: CurrentStyle.object.module.backgroundColor1
    }

    Component { id: extRowComponent; Queues.ExtQueueDelegate { width: 360 } }
    Component { id: rowComponent; Queues.QueueDelegate { width: 300 } }
    Component { id: headerComponent; Queues.QueueHeader { width: 420 } }
    Component { id: statisticsComponent; Queues.Statistics { width: 600 } }
    Component { id: callersComponent; Callers.Callers { width: 360; height: 300 } }
    Component { id: agentsComponent; Agents.Agents { width: 420; height: 400 } }
    // A call row as the call strips drag it.
    Component {
        id: draggedCallComponent

        Item {
            width: 40
            height: 20
            Drag.keys: ["call"]
            Drag.hotSpot: Qt.point(20, 10)
        }
    }
    Component {
        id: signalSpyComponent
        SignalSpy {}
    }

    // The queue details' upper part over its callers, beside the two queue rows.
    Component {
        id: sceneComponent

        Row {
            x: 8
            y: 8
            spacing: 16

            Column {
                spacing: 8

                Queues.ExtQueueDelegate { width: 320; queue: testCase.sceneQueue }
                Queues.QueueDelegate { width: 320; queue: testCase.sceneQueue; expanded: true }
                Callers.Callers { width: 320; height: 220; model: testCase.sceneQueue.callers; showQueueName: true }
            }

            Column {
                spacing: 8

                Queues.QueueHeader { width: 580; membersRearrangePermitted: true; membersRearrangeEnabled: true }
                Queues.Statistics { width: 580 }
                Agents.Agents { width: 580; height: 300; rearrangeEnabled: true }
            }
        }
    }

    TestCase {
        id: testCase
        name: "QueueViews"
        when: windowShown

        readonly property ZUVUserRecord shared: ZUVSettings.selectedUserShared
        property bool animations: false
        property bool statsExpanded: false
        property QtObject sceneQueue: null

        function member(id, userId, extra) {
            return Object.assign({ id: id, pbx_user_id: userId, pbx_queue_id: "801", membername: "Agent " + userId,
                                   paused: 0, calls_taken: 3, last_call: 65 }, extra ?? {})
        }

        function access(extra) {
            return Object.assign({ pickup_call: true, pause_members: true, logout_members: true, login_members: true },
                                 extra ?? {})
        }

        // Ada (1) is the user; Bo (2) and Cy (3) are colleagues.
        function company() {
            directoryViewsFixture.makeOwnUser(directoryViewsFixture.addEntry(
                { id: "1", name: "Ada", surname: "Lund", extension: "101" }, true))
            directoryViewsFixture.addEntry({ id: "2", name: "Bo", surname: "Ek", extension: "102" }, true)
            directoryViewsFixture.addEntry({ id: "3", name: "Cy", surname: "", extension: "103" }, true)
        }

        function addQueue(extra) {
            return queueViewsFixture.addQueue(Object.assign({
                id: "801", name: "Sales", pbx_queue_number: "801", member_total: 3, member_available: 2,
                access: access(),
                members: [member("m1", "1"), member("m2", "2"), member("m3", "3", { paused: 1 })]
            }, extra ?? {}))
        }

        function selectedQueue(extra) {
            company()
            const queue = addQueue(extra)
            queueViewsFixture.select(queue)
            return queue
        }

        function rowOf(list, index) {
            list.forceLayout()
            return list.itemAtIndex(index)
        }

        function agentRow(agents, name) {
            agents.forceLayout()
            for (let row = 0; row < agents.count; ++row) {
                const item = agents.itemAtIndex(row)
                if (item && item.member && item.member.name === name)
                    return item
            }
            return null
        }

        // The agents' requests: selecting a queue also loads its history.
        function memberRequests() {
            return queueViewsFixture.requests.filter(request => !request.startsWith("GET "))
        }

        function popupRow(index) {
            const list = findChild(globalListPopup.contentItem, "popupRows")
            list.forceLayout()
            return list.itemAtIndex(index)
        }

        function popupTexts() {
            const rows = []
            const list = findChild(globalListPopup.contentItem, "popupRows")
            list.forceLayout()
            for (let row = 0; row < list.count; ++row)
                rows.push(list.itemAtIndex(row).item.displayText)
            return rows
        }

        function init() {
            failOnWarning(/.?/)
            animations = shared.enableAnimations
            shared.enableAnimations = false
            statsExpanded = shared.queueStatsExpanded
        }

        function cleanup() {
            if (messageBox.visible)
                messageBox.close()
            globalListPopup.close()
            ZUVCalls.selectedCall = null
            callsFixture.clear()
            queueViewsFixture.clear()
            directoryViewsFixture.clear()
            shared.enableAnimations = animations
            shared.queueStatsExpanded = statsExpanded
            sceneQueue = null
            tryCompare(window, "openOverlayCount", 0)
            ZUVShell.setStyle(0)
        }

        function test_scene_data() {
            return [{ tag: "light", style: 0 }, { tag: "dark", style: 1 }]
        }

        // The views together on a busy queue, in both styles; with a
        // screenshot folder set, a picture of each (scripts/screenshots).
        function test_scene(data) {
            ZUVShell.setStyle(data.style)
            shared.queueStatsExpanded = true
            const callers = []
            for (let i = 0; i < 3; ++i)
                callers.push({ id: "c" + i, number: ["102", "0701234567", "0709876543"][i], position: i + 1,
                               pbx_queue_id: "801", wait_time: 40 * (3 - i) })
            sceneQueue = selectedQueue({
                transcription: { enabled: true }, waiting: 3, completed: 41, total: 48, service_level: 0.857,
                service_level_time: 20, wait_avg: 35, wait_longest: 190, maxlen: 10, callers: callers,
                tbr: { id: "t1", pbx_color_hex: "#4BAA50",
                       open_until: new Date(new Date().setHours(17, 0, 0, 0)).toISOString() },
                members: [member("m1", "1", { calls_taken: 12 }),
                          member("m2", "2", { remote_number: "0701112233", dur_bridged: 95, calls_taken: 7 }),
                          member("m3", "3", { paused: 1, calls_taken: 2 })]
            })
            // Bo is in a call.
            sceneQueue.members.qmlGetByIndex(1).contact.status = 1
            const scene = createTemporaryObject(sceneComponent, cases)
            waitForRendering(scene)
            verify(findChild(scene, "transcriptionBadge").visible)
            if (galleryScreenshotDir === "")
                return
            grabImage(cases).save(galleryScreenshotDir + "/queueviews-" + data.tag + ".png")
        }

        function test_pauseWarning_data() {
            return [
                { tag: "queue row, last agent, cancel", view: extRowComponent, available: 1, answer: Qt.Key_Escape,
                  warned: true, requests: [] },
                { tag: "queue row, last agent, OK", view: extRowComponent, available: 1, answer: Qt.Key_Return,
                  warned: true, requests: ["PATCH /queue/801/member/m1 paused=1"] },
                { tag: "queue row, other agents left", view: extRowComponent, available: 2, warned: false,
                  requests: ["PATCH /queue/801/member/m1 paused=1"] },
                { tag: "fullscreen row, last agent, cancel", view: rowComponent, available: 1, answer: Qt.Key_Escape,
                  warned: true, requests: [] },
                { tag: "agent row, last agent, OK", view: agentsComponent, available: 1, answer: Qt.Key_Return,
                  warned: true, requests: ["PATCH /queue/801/member/m1 paused=1"] }
            ]
        }

        // Pausing the queue's last available agent asks first; either answer
        // leaves the switch showing the agent's state, which only the next
        // queue event changes.
        function test_pauseWarning(data) {
            const queue = selectedQueue({ member_available: data.available })
            const view = createTemporaryObject(data.view, cases, data.view === agentsComponent ? {} : { queue: queue })
            const row = data.view === agentsComponent ? agentRow(view, "Agent 1") : view
            const pauseSwitch = findChild(row, data.view === agentsComponent ? "agentPauseSwitch" : "ownPauseSwitch")
            verify(pauseSwitch.visible && pauseSwitch.enabled)
            compare(pauseSwitch.checked, true)
            queueViewsFixture.clearRequests()
            mouseClick(pauseSwitch)
            if (data.warned) {
                tryCompare(messageBox, "opened", true)
                compare(messageBox.title, "Warning")
                compare(pauseSwitch.checked, false)
                keyClick(data.answer)
                tryCompare(messageBox, "visible", false)
            } else {
                verify(!messageBox.visible)
            }
            tryVerify(() => JSON.stringify(memberRequests()) === JSON.stringify(data.requests))
            wait(0)
            compare(memberRequests(), data.requests)
            compare(pauseSwitch.checked, true)
            // The platform's next report turns it over.
            if (data.requests.length > 0) {
                queueViewsFixture.updateQueue(queue, { members: [member("m1", "1", { paused: 1 }), member("m2", "2"),
                                                                 member("m3", "3", { paused: 1 })] })
                tryCompare(pauseSwitch, "checked", false)
            }
        }

        // A paused agent is resumed without asking, even when no agent is available.
        function test_resumeDoesNotAsk() {
            const queue = selectedQueue({ member_available: 1 })
            const agents = createTemporaryObject(agentsComponent, cases)
            const pauseSwitch = findChild(agentRow(agents, "Agent 3"), "agentPauseSwitch")
            compare(pauseSwitch.checked, false)
            queueViewsFixture.clearRequests()
            mouseClick(pauseSwitch)
            tryVerify(() => memberRequests().length === 1)
            compare(memberRequests(), ["PATCH /queue/801/member/m3 paused=0"])
            verify(!messageBox.visible)
            compare(pauseSwitch.checked, false)
        }

        function test_ownPauseSwitch_data() {
            return [
                { tag: "agent with the right", members: [member("m1", "1")], pause: true, visible: true, enabled: true },
                { tag: "agent without the right", members: [member("m1", "1")], pause: false, visible: true,
                  enabled: false },
                { tag: "not an agent", members: [member("m2", "2")], pause: true, visible: false, enabled: true }
            ]
        }

        // The row's switch is the user's own membership, shown only to an agent.
        function test_ownPauseSwitch(data) {
            company()
            const queue = addQueue({ members: data.members, access: access({ pause_members: data.pause }) })
            const row = createTemporaryObject(extRowComponent, cases, { queue: queue })
            const pauseSwitch = findChild(row, "ownPauseSwitch")
            compare(pauseSwitch.visible, data.visible)
            compare(pauseSwitch.enabled, data.enabled)
        }

        function test_sortMenu_data() {
            return [
                { tag: "by priority, may rearrange", login: true, sortBy: 0,
                  texts: ["Active (active first)", "Name (A–Z)", "Priority (highest first)", "Reorder"],
                  dot: 2, reorderEnabled: true },
                { tag: "by status, may rearrange", login: true, sortBy: 1,
                  texts: ["Active (active first)", "Name (A–Z)", "Priority (highest first)", "Reorder"],
                  dot: 0, reorderEnabled: false },
                { tag: "by name, may rearrange", login: true, sortBy: 2,
                  texts: ["Active (active first)", "Name (A–Z)", "Priority (highest first)", "Reorder"],
                  dot: 1, reorderEnabled: false },
                { tag: "without the login right", login: false, sortBy: 0,
                  texts: ["Active (active first)", "Name (A–Z)", "Priority (highest first)"], dot: 2 }
            ]
        }

        // The menu marks the current order; "Reorder" is there only for a
        // user who may add agents and only usable while sorted by priority.
        function test_sortMenu(data) {
            const queue = selectedQueue({ access: access({ login_members: data.login }) })
            queue.sortMembersBy = data.sortBy
            const header = createTemporaryObject(headerComponent, cases,
                                                 { membersRearrangePermitted: queue.permissions.canLoginMembers })
            mouseClick(findChild(header, "sortMembersButton"))
            tryCompare(globalListPopup, "opened", true)
            compare(popupTexts(), data.texts)
            for (let row = 0; row < data.texts.length; ++row)
                compare(popupRow(row).item.displayIconName, row === data.dot ? "fiber_manual_record.svg" : "", row)
            if (data.texts.length > 3)
                compare(popupRow(3).item.enabled, data.reorderEnabled)
        }

        // "Reorder" sets the priority order and switches rearranging on and
        // off; any other order switches it off.
        function test_sortChoices() {
            const queue = selectedQueue()
            const header = createTemporaryObject(headerComponent, cases, { membersRearrangePermitted: true })
            const choose = index => {
                mouseClick(findChild(header, "sortMembersButton"))
                tryCompare(globalListPopup, "opened", true)
                mouseClick(popupRow(index), 5, 5)
                tryCompare(globalListPopup, "visible", false)
            }
            choose(3)
            compare(queue.sortMembersBy, 0)
            verify(header.membersRearrangeEnabled)
            choose(1)
            compare(queue.sortMembersBy, 2)
            verify(!header.membersRearrangeEnabled)
            // The agents follow the order at once.
            const agents = createTemporaryObject(agentsComponent, cases, { y: 100 })
            compare([0, 1, 2].map(row => rowOf(agents, row).member.name), ["Agent 1", "Agent 2", "Agent 3"])
            choose(0)
            compare(queue.sortMembersBy, 1)
            compare(rowOf(agents, 2).member.name, "Agent 3")
        }

        function test_openingState_data() {
            const today = new Date()
            const at = (date, hours, minutes) => {
                const moment = new Date(date)
                moment.setHours(hours, minutes, 0, 0)
                return moment
            }
            const otherDay = new Date(today.getFullYear(), today.getMonth(), today.getDate() + 3)
            return [
                { tag: "open until today", tbr: { id: "t1", open_until: at(today, 17, 0).toISOString() },
                  text: "Open until 17:00" },
                { tag: "opens another day", tbr: { id: "t1", next_open: at(otherDay, 8, 30).toISOString() },
                  text: "Closed · Opens at " + ZUVUtility.formatDate(at(otherDay, 8, 30), "d MMM hh:mm") },
                { tag: "closed", tbr: { id: "t1" }, text: "Closed" },
                { tag: "no routing", tbr: { id: "" }, text: "" }
            ]
        }

        // The line under the title tells when the queue's routing opens or closes.
        function test_openingState(data) {
            selectedQueue({ tbr: data.tbr })
            const header = createTemporaryObject(headerComponent, cases)
            compare(findChild(header, "openingState").visible, data.text !== "")
            compare(header.openingState, data.text)
            compare(findChild(header, "queueTitle").text, "SALES")
        }

        // Without a selected queue: no title, no opening state, empty figures.
        function test_noSelectedQueue() {
            shared.queueStatsExpanded = true
            const header = createTemporaryObject(headerComponent, cases)
            const statistics = createTemporaryObject(statisticsComponent, cases)
            const agents = createTemporaryObject(agentsComponent, cases)
            compare(findChild(header, "queueTitle").text, "")
            verify(!findChild(header, "openingState").visible)
            compare(["callersTile", "agentsTile", "answeredTile", "serviceLevelTile"]
                    .map(name => findChild(statistics, name).valueText), ["0", "0/0", "0/0", "0%"])
            compare(findChild(statistics, "waitTile").avgValue, "00:00")
            compare(agents.count, 0)
        }

        function test_serviceLevel_data() {
            return [
                { tag: "0.857", level: 0.857, total: 7, text: "85%" },
                { tag: "0.29 is not 28", level: 0.29, total: 100, text: "29%" },
                { tag: "no calls yet", level: 0, total: 0, text: "-%" },
                { tag: "none answered in time", level: 0, total: 3, text: "0%" },
                { tag: "all", level: 1, total: 3, text: "100%" }
            ]
        }

        // The queue row and the statistics write the service level alike.
        function test_serviceLevel(data) {
            shared.queueStatsExpanded = true
            const queue = selectedQueue({ service_level: data.level, total: data.total, completed: 1,
                                          service_level_time: 20 })
            const row = createTemporaryObject(extRowComponent, cases, { queue: queue })
            const statistics = createTemporaryObject(statisticsComponent, cases)
            compare(findChild(findChild(row, "serviceLevelProperty"), "propertyText").text, data.text)
            const tile = findChild(statistics, "serviceLevelTile")
            compare(tile.valueText, data.text)
            compare(tile.subValueText, "20s")
        }

        function test_statistics_data() {
            return [
                { tag: "no limit", record: { maxlen: 0, member_total: 4, member_available: 1, total: 8, completed: 6 },
                  callers: 2, values: ["2", "1/4", "6/8"], progress: [0.02, 0.25, 0.75] },
                { tag: "limit of 4, no agents, no calls",
                  record: { maxlen: 4, member_total: 0, member_available: 0, total: 0, completed: 0 },
                  callers: 2, values: ["2", "0/0", "0/0"], progress: [0.5, 0, 0] }
            ]
        }

        // The tiles measure callers against the length limit (100 without
        // one), available against all agents and answered against all calls;
        // folded away they are not drawn.
        function test_statistics(data) {
            shared.queueStatsExpanded = true
            const callers = []
            for (let i = 0; i < data.callers; ++i)
                callers.push({ id: "c" + i, number: "70" + i, position: i + 1, pbx_queue_id: "801" })
            selectedQueue(Object.assign({ callers: callers }, data.record))
            const statistics = createTemporaryObject(statisticsComponent, cases)
            const tiles = ["callersTile", "agentsTile", "answeredTile"].map(name => findChild(statistics, name))
            compare(tiles.map(tile => tile.valueText), data.values)
            for (let i = 0; i < tiles.length; ++i)
                fuzzyCompare(tiles[i].progress, data.progress[i], 0.0001, tiles[i].objectName)
            verify(tiles[0].visible)
            shared.queueStatsExpanded = false
            tryCompare(statistics, "height", 0)
            // Folded away: not drawn at all.
            verify(!tiles[0].visible)
        }

        function test_callerNames_data() {
            return [
                { tag: "entry with surname", number: "102", name: "Caller", text: "Bo Ek", entry: true },
                { tag: "entry without surname", number: "103", name: "", text: "Cy", entry: true },
                { tag: "no entry, named", number: "0701234567", name: "Dana <b>X</b>", text: "Dana <b>X</b>",
                  entry: false },
                { tag: "no entry, no name", number: "0701234567", name: "", text: "0701234567", entry: false }
            ]
        }

        // A caller is named by its directory entry, else by the name it
        // brought, else by its number; only an entry gives initials. The
        // queue's name shows where asked.
        function test_callerNames(data) {
            const queue = selectedQueue({ callers: [{ id: "c1", number: data.number, position: 1, pbx_queue_id: "801",
                                                      wait_time: 75 }] })
            const callers = createTemporaryObject(callersComponent, cases, { model: queue.callers, showQueueName: true })
            tryCompare(callers, "count", 1)
            const row = rowOf(callers, 0)
            row.caller.name = data.name
            compare(findChild(row, "callerName").text, data.text)
            compare(findChild(row, "callerAvatar").initials, data.entry ? ZUVAvatarTone.initials(data.text) : "")
            verify(!data.entry || findChild(row, "callerAvatar").initials !== "")
            compare(findChild(row, "callerQueueName").text, "Sales")
            verify(findChild(row, "callerQueueName").visible)
            compare(findChild(row, "callerWaitTime").text, ZUVUtility.formatSecs(75))
            callers.showQueueName = false
            verify(!findChild(row, "callerQueueName").visible)
        }

        function test_agentRow_data() {
            return [
                { tag: "paused by hand", extra: { paused: 1 }, status: 0, dimmed: true, autopause: false,
                  checked: false, remote: false, tip: "Time since last call", time: 65 },
                { tag: "paused automatically", extra: { paused: 1, paused_reason: "wrapup" }, status: 0, dimmed: false,
                  autopause: true, checked: true, remote: false, tip: "Time since last call", time: 65 },
                { tag: "in a bridged call", extra: { remote_number: "0701", dur_bridged: 42 }, status: 1, dimmed: false,
                  autopause: false, checked: true, remote: true, tip: "Time in call", time: 42 },
                { tag: "in a call not yet bridged", extra: { remote_number: "0701", dur_bridged: -1 }, status: 1,
                  dimmed: false, autopause: false, checked: true, remote: true, tip: "Time in call", time: 65 },
                { tag: "idle with a stale number", extra: { remote_number: "0701", dur_bridged: 42 }, status: 0,
                  dimmed: false, autopause: false, checked: true, remote: false, tip: "Time since last call", time: 65 }
            ]
        }

        // The row tells a pause by hand from an automatic one and shows the
        // time in the call only while the agent is in one.
        function test_agentRow(data) {
            selectedQueue({ members: [member("m1", "1"), member("m2", "2", data.extra)] })
            const agents = createTemporaryObject(agentsComponent, cases)
            const row = agentRow(agents, "Agent 2")
            row.member.contact.status = data.status
            const name = findChild(row, "agentName")
            compare(Qt.colorEqual(name.color, CurrentStyle.object.listDelegate.textDisabledColor), data.dimmed)
            compare(findChild(row, "agentFigures").opacity, data.dimmed ? 0.5 : 1)
            compare(findChild(row, "autopauseIcon").visible, data.autopause)
            compare(findChild(row, "agentPauseSwitch").checked, data.checked)
            compare(findChild(row, "remoteNumber").visible, data.remote)
            const time = findChild(row, "callTime")
            compare(time.tip, data.tip)
            compare(time.text, ZUVUtility.formatSecs(data.time))
        }

        // The texts fill the row between the picture and the switch, centred
        // on its height, however long the counting time grows.
        function test_agentRowPlaces() {
            selectedQueue({ members: [member("m1", "1"), member("m2", "2", { remote_number: "0701" })] })
            const agents = createTemporaryObject(agentsComponent, cases)
            const row = agentRow(agents, "Agent 2")
            row.member.contact.status = 1
            const texts = findChild(row, "agentTexts")
            const avatar = findChild(row, "agentAvatar")
            const pauseSwitch = findChild(row, "agentPauseSwitch")
            const place = () => ({
                left: texts.mapToItem(row, 0, 0).x - avatar.mapToItem(row, avatar.width, 0).x,
                right: pauseSwitch.mapToItem(row, 0, 0).x - texts.mapToItem(row, texts.width, 0).x,
                middle: Math.round(texts.mapToItem(row, 0, texts.height / 2).y)
            })
            const before = place()
            compare(before.left, 8)
            compare(before.right, 8)
            compare(before.middle, Math.round(row.height / 2))
            row.member.durBridged = 100000
            compare(findChild(row, "callTime").text, ZUVUtility.formatSecs(100000))
            verify(findChild(row, "remoteNumber").visible)
            compare(place(), before)
        }

        // Without the right to pause, the agents' switches are off limits and say why.
        function test_agentSwitchWithoutAccess() {
            selectedQueue({ access: access({ pause_members: false }) })
            const agents = createTemporaryObject(agentsComponent, cases)
            const row = agentRow(agents, "Agent 2")
            const pauseSwitch = findChild(row, "agentPauseSwitch")
            verify(!pauseSwitch.enabled)
            mouseMove(pauseSwitch, pauseSwitch.width / 2, pauseSwitch.height / 2)
            tryCompare(findChild(row, "missingAccessTip"), "visible", true)
            queueViewsFixture.clearRequests()
            mouseClick(pauseSwitch)
            compare(pauseSwitch.checked, true)
            wait(50)
            compare(memberRequests(), [])
        }

        function pickerRow(picker, name) {
            const rows = findChild(picker.contentItem, "memberRows")
            rows.forceLayout()
            for (let row = 0; row < rows.count; ++row) {
                const item = rows.itemAtIndex(row)
                if (item && item.entry && item.entry.name === name)
                    return item
            }
            return null
        }

        function test_memberPicker_data() {
            return [
                { tag: "add a user", name: "Di", search: "Di", request: "POST /queue/801/member pbx_user_id=4" },
                { tag: "remove an agent", name: "Bo", search: "", request: "DELETE /queue/801/member/m2" }
            ]
        }

        // The members button opens the picker with the queue's agents
        // marked; a choice there goes to the selected queue.
        function test_memberPicker(data) {
            selectedQueue()
            directoryViewsFixture.addEntry({ id: "4", name: "Di", surname: "Berg", extension: "104" }, true)
            const header = createTemporaryObject(headerComponent, cases)
            const picker = findChild(header, "memberPicker")
            mouseClick(findChild(header, "membersButton"))
            tryCompare(picker, "opened", true)
            // Users outside the agents show while searching.
            for (const letter of data.search)
                keyClick(letter)
            tryVerify(() => pickerRow(picker, data.name) !== null)
            queueViewsFixture.clearRequests()
            const button = findChild(pickerRow(picker, data.name), "memberButton")
            verify(button.visible && button.enabled)
            mouseClick(button)
            tryVerify(() => memberRequests().length === 1)
            compare(memberRequests(), [data.request])
            tryCompare(picker, "visible", false)
        }

        function test_callOrTransfer_data() {
            return [
                { tag: "no selected call", legs: null, button: "queueCallButton" },
                { tag: "call in conversation", legs: [{ id: "ch-1", state: 6, answer: 1, pbx_account_id: "desk-1" }],
                  button: "queueTransferButton", request: "POST /channel/ch-1/transfer exten=801" },
                { tag: "ringing call", legs: [{ id: "ch-1", state: 5, answer: 1, pbx_account_id: "desk-1" }],
                  button: "queueCallButton" }
            ]
        }

        // The row calls the queue; while a settled call is selected it
        // transfers that call to the queue instead.
        function test_callOrTransfer(data) {
            company()
            const queue = addQueue()
            if (data.legs)
                ZUVCalls.selectedCall = callsFixture.add("g1", { direction: "IN", local: data.legs,
                                                               remote: [{ name: "Ada", number: "0701" }] })
            const row = createTemporaryObject(extRowComponent, cases, { queue: queue })
            const button = findChild(row, data.button)
            verify(button && button.visible)
            if (!data.request)
                return
            mouseClick(button)
            tryVerify(() => callsFixture.requests.concat(queueViewsFixture.requests).indexOf(data.request) >= 0,
                      5000, JSON.stringify(callsFixture.requests.concat(queueViewsFixture.requests)))
        }

        // A call dropped on a queue row is handed to the view; a hovering
        // call draws the row pressed.
        function test_callDropped() {
            company()
            const row = createTemporaryObject(extRowComponent, cases, { queue: addQueue(), y: 100 })
            const dropped = createTemporaryObject(signalSpyComponent, cases, { target: row, signalName: "callDropped" })
            const background = findChild(row, "rowBackground")
            verify(Qt.colorEqual(background.color, "transparent"))
            const call = createTemporaryObject(draggedCallComponent, cases, { x: 400, y: 0 })
            call.Drag.active = true
            call.x = 40
            call.y = 120
            tryVerify(() => Qt.colorEqual(background.color, CurrentStyle.object.listDelegate.backgroundPressedColor))
            call.Drag.drop()
            compare(dropped.count, 1)
        }

        // Dragging an agent over another row moves it there at once; the
        // platform hears the new order when the drag ends.
        function test_rearrangeAgents() {
            const queue = selectedQueue()
            const agents = createTemporaryObject(agentsComponent, cases, { rearrangeEnabled: true })
            const first = rowOf(agents, 0)
            const handle = findChild(first, "dragHandleArea")
            verify(handle.visible && handle.enabled)
            queueViewsFixture.clearRequests()
            const start = handle.mapToItem(agents, handle.width / 2, handle.height / 2)
            mousePress(agents, start.x, start.y)
            for (let step = 1; step <= 10; ++step)
                mouseMove(agents, start.x, start.y + step * 6, -1, Qt.LeftButton)
            tryVerify(() => rowOf(agents, 1).member.name === "Agent 1")
            verify(memberRequests().length === 0)
            mouseRelease(agents, start.x, start.y + 60)
            tryVerify(() => memberRequests().length === 1)
            compare(memberRequests(), ["PATCH /queue/801/member/order order[0]=m2&order[1]=m1&order[2]=m3"])
        }
    }
}
