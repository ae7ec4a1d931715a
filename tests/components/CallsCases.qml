import QtQuick
import QtTest
import Styles
import zuv.integrations
import zuv.calls
import Modules as Modules
import FullscreenModules as FullscreenModules
import ModuleSpecificComponents.Calls as CallViews
import "markupprobe.js" as MarkupProbe
import zuv.shell
import zuv.objects
import zuv.settings

// The call strip, its rows and compact bar, the dial pad, the calls list and
// the call-travel timeline on real call items (callsFixture), whose
// call-control requests reach the fixture's recording platform.
Item {
    id: cases

    anchors.fill: parent

    Rectangle {
        anchors.fill: parent
        color: CurrentStyle.object.module.backgroundColor1
    }

    Component { id: stripComponent; CallViews.MovableCalls { width: 900 } }
    Component { id: callsListComponent; Modules.Calls { width: 360; height: 300 } }
    Component { id: travelComponent; CallViews.CallTravel { width: 600; height: 92 } }
    Component { id: fullscreenComponent; FullscreenModules.Calls { width: 940 } }
    Component { id: signalSpyComponent; SignalSpy {} }

    // The strip over the calls list, as the classic dashboard lays them out.
    Component {
        id: sceneComponent

        Column {
            x: 6
            y: 6
            spacing: 6

            CallViews.MovableCalls { width: 940 }
            Modules.Calls { width: 360; height: 220 }
        }
    }

    TestCase {
        id: testCase
        name: "Calls"
        when: windowShown

        readonly property ZUVUserRecord shared: ZUVSettings.selectedUserShared
        property bool animations: false

        // One leg of the user's on the desk phone, which the platform may answer.
        function leg(id, state, extra) {
            return Object.assign({ id: id, state: state, pbx_account_id: "desk-1", answer: 1 }, extra ?? {})
        }

        function party(name, number) {
            return { name: name, number: number }
        }

        function record(legs, extra) {
            return Object.assign({ direction: "IN", local: legs, remote: [party("Ada Lund", "+46701234567")] },
                                 extra ?? {})
        }

        function parties(count) {
            const all = []
            for (let i = 0; i < count; ++i)
                all.push(party("Party " + i, "70" + i))
            return all
        }

        function rowOf(strip, call) {
            strip.forceLayout()
            for (let row = 0; row < strip.count; ++row) {
                const item = strip.itemAtIndex(row)
                if (item && item.call === call)
                    return item
            }
            return null
        }

        function showStrip() {
            const strip = createTemporaryObject(stripComponent, cases)
            verify(strip)
            return strip
        }

        function init() {
            failOnWarning(/.?/)
            animations = shared.enableAnimations
            shared.enableAnimations = false
        }

        function cleanup() {
            globalListPopup.close()
            ZUVCalls.selectedCall = null
            callsFixture.clear()
            shared.enableAnimations = animations
            tryCompare(window, "openOverlayCount", 0)
            ZUVShell.setStyle(0)
        }

        function test_extraParties_data() {
            return [
                { tag: "one party", remote: parties(1), visible: false, text: "", tip: "" },
                { tag: "three parties", remote: [party("Ada Lund", "701"), party("Bo Ek", "702"), party("", "703")],
                  visible: true, text: "+2", tip: "Bo Ek\n703" }
            ]
        }

        // The counter shows the parties after the first; its tip names them.
        function test_extraParties(data) {
            const call = callsFixture.add("g1", record([leg("ch-1", 6)], { remote: data.remote }))
            const row = rowOf(showStrip(), call)
            const counter = findChild(row, "extraParties")
            compare(counter.visible, data.visible)
            if (!data.visible)
                return
            compare(counter.text, data.text)
            compare(findChild(row, "callTitle").text, "Ada Lund")
            mouseMove(counter, 2, 2)
            const tip = findChild(row, "extraPartiesTip")
            tryCompare(tip, "visible", true)
            compare(tip.text, data.tip)
        }

        function test_rowsFollowCalls_data() {
            return [{ tag: "classic strip", view: stripComponent }, { tag: "fullscreen strip", view: fullscreenComponent }]
        }

        // A row comes and goes with its call, the selected one too.
        function test_rowsFollowCalls(data) {
            const first = callsFixture.add("g1", record([leg("ch-1", 6)]))
            const strip = createTemporaryObject(data.view, cases)
            tryCompare(strip, "count", 1)
            const second = callsFixture.add("g2", record([leg("ch-2", 5)]))
            ZUVCalls.selectedCall = second
            tryCompare(strip, "count", 2)
            callsFixture.remove(second)
            tryCompare(strip, "count", 1)
            callsFixture.remove(first)
            tryCompare(strip, "count", 0)
            tryVerify(() => !strip.visible)
        }

        function test_answerButton_data() {
            return [
                { tag: "ringing, answerable", legs: [leg("ch-1", 5)], visible: true },
                { tag: "ringing on a desk phone without the answer flag", legs: [leg("ch-1", 5, { answer: 0 })],
                  visible: false },
                { tag: "ringing softphone leg", legs: [leg("ch-1", 5, { answer: 0, pjsip_callid: 7 })], visible: true,
                  softphone: true },
                { tag: "in conversation", legs: [leg("ch-1", 6)], visible: false },
                { tag: "outgoing, ringing", legs: [leg("ch-1", 5)], direction: "OUT", visible: false }
            ]
        }

        // Only a leg this user can answer now brings the answer button; it
        // answers that leg.
        function test_answerButton(data) {
            const call = callsFixture.add("g1", record(data.legs, { direction: data.direction ?? "IN" }))
            const row = rowOf(showStrip(), call)
            const answer = findChild(row, "answerButton")
            compare(answer.visible, data.visible)
            if (!data.visible)
                return
            mouseClick(answer)
            compare(ZUVCalls.selectedCall, call)
            // A softphone leg is answered by the engine, which does not run here.
            if (!data.softphone)
                tryCompare(callsFixture, "requests", ["POST /channel/ch-1/answer"])
        }

        // A hold request keeps the button disabled until the next snapshot,
        // which also shows the call held.
        function test_holdBlocked() {
            const talking = record([leg("ch-1", 6)])
            const call = callsFixture.add("g1", talking)
            const row = rowOf(showStrip(), call)
            const hold = findChild(row, "holdButton")
            verify(hold.visible)
            verify(hold.enabled)
            mouseClick(hold)
            compare(ZUVCalls.selectedCall, call)
            tryCompare(callsFixture, "requests", ["POST /channel/ch-1/hold"])
            verify(call.holdBlocked)
            verify(!hold.enabled)
            mouseClick(hold)
            compare(callsFixture.requests.length, 1)
            callsFixture.update(call, Object.assign({ hold: {} }, talking))
            verify(hold.enabled)
            verify(call.hold)
            verify(hold.iconSource.toString().endsWith("play.svg"))
        }

        function test_mergeChoices_data() {
            return [
                { tag: "five parties", count: 5, choices: ["merge", "conference"] },
                { tag: "six parties", count: 6, choices: ["merge"] }
            ]
        }

        // A conference takes at most six parties: with six, only merging is offered.
        function test_mergeChoices(data) {
            const call = callsFixture.add("g1", record([leg("ch-1", 6)], { remote: parties(data.count) }))
            const row = rowOf(showStrip(), call)
            const menu = findChild(row, "mergeConference")
            compare(menu.popupModel.map(choice => choice.id), data.choices)
        }

        function test_recording_data() {
            return [
                { tag: "not recording", extra: {}, time: "", request: "POST /channel/ch-1/record" },
                { tag: "recording", extra: { recording: { id: "rec-1", duration: 42 } }, time: "00:42",
                  request: "POST /recording/live/rec-1/stop" }
            ]
        }

        // The recording button shows the running time and stops a recording,
        // else starts one.
        function test_recording(data) {
            const call = callsFixture.add("g1", record([leg("ch-1", 6)], data.extra))
            const row = rowOf(showStrip(), call)
            const time = findChild(row, "recordingTime")
            compare(time.visible, data.time !== "")
            if (data.time !== "")
                compare(time.text, data.time)
            mouseClick(findChild(row, "recordButton"))
            tryCompare(callsFixture, "requests", [data.request])
        }

        function test_controlsWaitForThePlatformChannel_data() {
            return [{ tag: "light", style: 0 }, { tag: "dark", style: 1 }]
        }

        // A softphone leg the platform has not listed has no channel id for
        // recording or moving: the buttons say so until the listing names it.
        function test_controlsWaitForThePlatformChannel(data) {
            ZUVShell.setStyle(data.style)
            const call = callsFixture.add("g1", record([{ state: 6, pjsip_callid: 3 }], { direction: "OUT" }))
            const row = rowOf(showStrip(), call)
            const recordButton = findChild(row, "recordButton")
            const moveButton = findChild(row, "moveToDevice")
            for (const button of [recordButton, moveButton]) {
                compare(button.enabled, false)
                compare(button.tip, "Not available until the platform lists this call")
            }
            mouseClick(recordButton)
            wait(0)
            compare(callsFixture.requests, [])

            callsFixture.update(call, record([leg("ch-1", 6, { pjsip_callid: 3 })], { direction: "OUT" }))
            compare(recordButton.enabled, true)
            compare(moveButton.enabled, true)
            compare(recordButton.tip, "Start recording")
            mouseClick(recordButton)
            tryCompare(callsFixture, "requests", ["POST /channel/ch-1/record"])
        }

        function test_stateText_data() {
            return [
                { tag: "on hold", legs: [leg("ch-1", 6)], extra: { hold: {} }, text: "Hold" },
                { tag: "up", legs: [leg("ch-1", 6)], text: "Talking" },
                { tag: "ring", legs: [leg("ch-1", 5)], text: "Incoming" },
                { tag: "ringing", legs: [leg("ch-1", 4)], direction: "OUT", text: "Calling" },
                { tag: "dialing", legs: [leg("ch-1", 3)], direction: "OUT", text: "" },
                { tag: "no legs", legs: [], text: "" }
            ]
        }

        // The calls list says what each call is doing.
        function test_stateText(data) {
            callsFixture.add("g1", record(data.legs, Object.assign({ direction: data.direction ?? "IN" },
                                                                   data.extra ?? {})))
            const list = createTemporaryObject(callsListComponent, cases)
            const rows = findChild(list, "callRows")
            tryCompare(rows, "count", 1)
            rows.forceLayout()
            const state = findChild(rows.itemAtIndex(0), "stateText")
            compare(state.text, data.text)
            compare(state.visible, data.text !== "")
        }

        // The user's hold shortcut holds the selected call, from the calls list
        // as from the fullscreen strip.
        function test_holdShortcut_data() {
            return [{ tag: "calls list", view: callsListComponent }, { tag: "fullscreen strip", view: fullscreenComponent }]
        }

        function test_holdShortcut(data) {
            callsFixture.add("g1", record([leg("ch-1", 6)]))
            ZUVCalls.selectedCall = callsFixture.add("g2", record([leg("ch-2", 6)]))
            createTemporaryObject(data.view, cases)
            keyClick(Qt.Key_H, Qt.AltModifier)
            tryCompare(callsFixture, "requests", ["POST /channel/ch-2/hold"])
        }

        // Keys clicked or typed are played on the row's call and shown; the
        // pad closes when another call is selected.
        function test_dialPad() {
            const call = callsFixture.add("g1", record([leg("ch-1", 6)]))
            const other = callsFixture.add("g2", record([leg("ch-2", 6)]))
            ZUVCalls.selectedCall = call
            const row = rowOf(showStrip(), call)
            mouseClick(findChild(row, "dialPadButton"))
            const pad = findChild(row, "dialPad")
            tryCompare(pad, "opened", true)
            mouseClick(findChild(pad.contentItem, "key_5"))
            keyClick("#")
            keyClick("*")
            keyClick("a")
            tryCompare(callsFixture.requests, "length", 3)
            compare(callsFixture.requests, ["POST /channel/ch-1/dtmf digit=5", "POST /channel/ch-1/dtmf digit=%23",
                                            "POST /channel/ch-1/dtmf digit=%2A"])
            compare(findChild(pad.contentItem, "pressedKeys").text, "5#*")
            ZUVCalls.selectedCall = other
            tryCompare(pad, "visible", false)
        }

        function test_segmentWidths_data() {
            return [
                { tag: "single step fills the view", ratios: [0.3], widths: [600] },
                { tag: "shares of the view", ratios: [0.5, 0.5], widths: [300, 300] },
                { tag: "cut to the width left", ratios: [0.6, 0.6], widths: [360, 240] },
                { tag: "not below half the share", ratios: [0.9, 0.6], widths: [540, 180] },
                { tag: "at least 72 pixels", ratios: [0.9, 0.05, 0.5], widths: [540, 72, 150] },
                { tag: "narrow last one gets room for its pin", ratios: [0.8, 0.1], widths: [480, 144] },
                { tag: "last one of 100 pixels", ratios: [0.5, 100 / 600], widths: [300, 172] },
                { tag: "last one just over 100 pixels", ratios: [0.5, 101 / 600], widths: [300, 101] }
            ]
        }

        // Each segment's width from its share of a 600-pixel view.
        function test_segmentWidths(data) {
            const travel = createTemporaryObject(travelComponent, cases, { steps: null })
            const widths = travel.layOut(data.ratios, 600)
            compare(widths.length, data.widths.length)
            for (let i = 0; i < widths.length; ++i)
                fuzzyCompare(widths[i], data.widths[i], 0.001, "segment " + i)
        }

        function test_pulse_data() {
            return [
                { tag: "animations on", animations: true, running: true },
                { tag: "animations off", animations: false, running: false }
            ]
        }

        // The pulse runs along the route only while animations are on.
        function test_pulse(data) {
            const call = callsFixture.add("g1", record([leg("ch-1", 6)]))
            callsFixture.setCallTravel(call, {
                info: [
                    { timestamp: "2026-12-15T03:00:00Z", app: "telvo_did", dst: "+4620100200" },
                    { timestamp: "2026-12-15T03:00:05Z", app: "PbxAppUser", app_id: "u7" },
                    { timestamp: "2026-12-15T03:00:20Z", app: "disconnected" }
                ]
            }, false)
            shared.enableAnimations = data.animations
            const travel = createTemporaryObject(travelComponent, cases, { steps: call.callTravel })
            compare(travel.stepCount, call.callTravel.count)
            verify(travel.stepCount > 0)
            compare(travel.pulseRunning, data.running)
            compare(findChild(travel, "pulse").visible, data.running)
        }
    
        // A route of a live call that began a minute and a half ago.
        function liveRoute() {
            const at = seconds => new Date(Date.now() - (90 - seconds) * 1000).toISOString()
            return {
                info: [
                    { timestamp: at(0), app: "telvo_did", dst: "+4620100200" },
                    { timestamp: at(8), app: "PbxAppIvr", app_name: "Main menu", app_value: "2" },
                    { timestamp: at(20), app: "app-queue.queue", app_name: "Support line" },
                    { timestamp: at(70), app: "PbxAppUser", app_id: "u7" }
                ]
            }
        }

        // Three calls, one on hold and one ringing, the talking one selected
        // with its route.
        function addThreeCalls() {
            const talking = callsFixture.add("g1", record([leg("ch-1", 6, { pjsip_callid: 3 })], {
                talktime: 75,
                recording: { id: "rec-1", duration: 42 },
                remote: [party("Ada Lundqvist-Bergström", "+46701234567"), party("Bo Ek", "702"), party("", "703")]
            }))
            callsFixture.add("g2", record([leg("ch-2", 6)], {
                hold: {}, talktime: 310, remote: [party("", "+4631765432")]
            }))
            callsFixture.add("g3", record([leg("ch-3", 5)], { remote: [party("Cy Holm", "300")] }))
            callsFixture.setCallTravel(talking, liveRoute(), true)
            ZUVCalls.selectedCall = talking
            return talking
        }

        // A helpdesk knows the ringing caller.
        function foundCyHolm() {
            found("Zendesk", "300", "Cy Holm (Holm Logistics)", "https://holm.zendesk.example/agent/users/4")
        }

        function save(item, name) {
            waitForRendering(item)
            if (galleryScreenshotDir !== "")
                grabImage(window).save(galleryScreenshotDir + "/" + name + ".png")
        }

        function test_screenshot_data() {
            return [{ tag: "light", style: 0 }, { tag: "dark", style: 1 }]
        }

        // The strip and the list with three calls (a helpdesk knows one
        // caller), the dial pad open, and the fullscreen row with its route; each in both styles, kept when a
        // screenshot folder is set.
        function test_screenshot(data) {
            ZUVShell.setStyle(data.style)
            const talking = addThreeCalls()
            const scene = createTemporaryObject(sceneComponent, cases)
            const strip = scene.children[0]
            tryCompare(strip, "count", 3)
            const row = rowOf(strip, talking)
            tryCompare(findChild(row, "callTravel"), "visible", true)
            foundCyHolm()
            save(scene, "calls-strip-" + data.tag)

            mouseClick(findChild(row, "dialPadButton"))
            const pad = findChild(row, "dialPad")
            tryCompare(pad, "opened", true)
            keyClick("1")
            keyClick("#")
            save(scene, "calls-dialpad-" + data.tag)
            pad.close()
            tryCompare(window, "openOverlayCount", 0)
            scene.destroy()

            const fullscreen = createTemporaryObject(fullscreenComponent, cases, { x: 6, y: 6 })
            tryCompare(fullscreen, "count", 3)
            foundCyHolm()
            save(fullscreen, "calls-fullscreen-" + data.tag)
        }

        // What the integration registry relays when a service finds a record.
        function found(connector, key, name, url) {
            ZUVIntegrations.recordFound(connector, key, name, url)
        }

        // The labels of a row's shown CRM buttons, left to right.
        function shownButtons(crmRow) {
            return Array.from(crmRow.children).filter(child => child.objectName.startsWith("crmButton") && child.visible)
                                  .sort((a, b) => a.x - b.x).map(button => button.text)
        }

        function test_crmButton_data() {
            return [
                { tag: "the call's number", connector: "Zendesk", key: "+46701234567", shown: true },
                { tag: "another number", connector: "Zendesk", key: "+46701234568", shown: false },
                { tag: "Lime, the call's id", connector: "Lime", key: "g1", shown: true },
                { tag: "Lime, another id", connector: "Lime", key: "g2", shown: false },
                { tag: "Dynamics 365 names calls by id, not number", connector: "Dynamics365", key: "+46701234567",
                  shown: false },
                { tag: "Hubspot names calls by number, not id", connector: "Hubspot", key: "g1", shown: false },
                { tag: "a service without a button", connector: "Other", key: "+46701234567", shown: false }
            ]
        }

        // A found record shows its service's button, with the record's name
        // and the number in place of the caller's name, on its call's row
        // only; the button opens the record.
        function test_crmButton(data) {
            const call = callsFixture.add("g1", record([leg("ch-1", 6)]))
            const row = rowOf(showStrip(), call)
            const crmRow = findChild(row, "crmRow")
            const title = findChild(row, "callTitle")
            verify(!crmRow.visible)
            compare(title.text, "Ada Lund")
            found(data.connector, data.key, "Ada Lund, Acme", "https://acme.example/users/7")
            compare(crmRow.visible, data.shown)
            compare(title.text, data.shown ? "+46701234567" : "Ada Lund")
            verify(!findChild(row, "callSubtitle").visible)
            if (!data.shown)
                return
            compare(shownButtons(crmRow), [data.connector])
            const button = findChild(crmRow, "crmButton" + data.connector)
            compare(findChild(button, "integrationName").text, "Ada Lund, Acme")
            waitForRendering(crmRow)
            mouseClick(findChild(button, "integrationLabel"))
            compare(callsFixture.openedUrls(), ["https://acme.example/users/7"])
        }

        // A later record of the same service replaces the earlier one; a
        // record without an address opens nothing, though the click counts.
        function test_crmButtonReplaced() {
            const call = callsFixture.add("g1", record([leg("ch-1", 6)]))
            const row = rowOf(showStrip(), call)
            const crmRow = findChild(row, "crmRow")
            found("Hubspot", "+46701234567", "Ada Lund", "https://app.hubspot.example/contact/1")
            found("Freshdesk", "+46701234567", "Ada at Acme", "https://acme.freshdesk.example/contacts/9")
            found("Hubspot", "+46701234567", "Ada Lund-Berg", "")
            compare(shownButtons(crmRow), ["Hubspot", "Freshdesk"])
            const button = findChild(crmRow, "crmButtonHubspot")
            compare(findChild(button, "integrationName").text, "Ada Lund-Berg")
            const clicked = createTemporaryObject(signalSpyComponent, cases, { target: button, signalName: "clicked" })
            waitForRendering(crmRow)
            mouseClick(findChild(button, "integrationLabel"))
            compare(clicked.count, 1)
            compare(callsFixture.openedUrls(), [])

            // The name is elided to the row; its tip shows it whole.
            found("Hubspot", "+46701234567", "Ada Lund-Berg of the Very Long Company Name Incorporated".repeat(3), "")
            const name = findChild(button, "integrationName")
            tryVerify(() => name.truncated)
            mouseMove(name, 2, 2)
            const tip = findChild(button, "integrationNameTip")
            tryCompare(tip, "visible", true)
            compare(tip.text, name.text)
        }

        function test_crmButtonOrder_data() {
            return [
                { tag: "classic strip", view: stripComponent,
                  order: ["Zendesk", "Salesforce", "Pipedrive", "Hubspot", "Supportpal", "Freshdesk", "Dynamics365",
                          "Lime"] },
                { tag: "fullscreen strip", view: fullscreenComponent,
                  order: ["Zendesk", "Salesforce", "Supportpal", "Freshdesk", "Hubspot", "Pipedrive", "Dynamics365",
                          "Lime"] }
            ]
        }

        // Each view keeps its own order of the services' buttons.
        function test_crmButtonOrder(data) {
            const call = callsFixture.add("g1", record([leg("ch-1", 6)]))
            const row = rowOf(createTemporaryObject(data.view, cases), call)
            const crmRow = findChild(row, "crmRow")
            for (const connector of ["Lime", "Hubspot", "Zendesk", "Pipedrive", "Dynamics365", "Freshdesk",
                                     "Salesforce", "Supportpal"]) {
                const key = connector === "Lime" || connector === "Dynamics365" ? "g1" : "+46701234567"
                found(connector, key, "A", "")
            }
            waitForRendering(crmRow)
            compare(shownButtons(crmRow), data.order)
        }

        // A caller's name and number are shown as written: no markup, and
        // nothing they name is fetched, in the strip or in the list.
        function test_callerTextsArePlain() {
            const base = callsFixture.platformUrl()
            const name = MarkupProbe.name(base)
            const number = MarkupProbe.number(base)
            const call = callsFixture.add("g1", record([leg("ch-1", 4)], { remote: [party(name, number)] }))
            const scene = createTemporaryObject(sceneComponent, cases)
            verify(scene)
            const row = rowOf(scene.children[0], call)
            verify(row)
            compare(findChild(row, "callTitle").text, name)
            compare(findChild(scene.children[1], "callName").text, name)
            waitForRendering(scene)
            MarkupProbe.send(base)
            tryVerify(() => MarkupProbe.sent(callsFixture.requests))
            compare(MarkupProbe.pictures(callsFixture.requests), [])
        }
    }

    // The calls manager's end notices as the views read them.
    QtObject {
        id: endNotices

        property string header: ""
        property string text: ""
        property int dismissed: 0

        function dismiss() {
            ++dismissed
            header = ""
            text = ""
        }
    }

    Component { id: endNoticeComponent; CallViews.CallEndNotice { width: 600; notices: endNotices } }

    TestCase {
        name: "CallEndNotice"
        when: windowShown

        function init() {
            endNotices.header = ""
            endNotices.text = ""
            endNotices.dismissed = 0
        }

        // It shows while the manager tells an end, with the far end's words
        // as written, and its close button dismisses it.
        function test_showsTheReasonUntilClosed() {
            const notice = createTemporaryObject(endNoticeComponent, cases)
            verify(!notice.visible)
            endNotices.header = "Call with <b>Ann</b> ended"
            endNotices.text = "The other party hung up"
            verify(notice.visible)
            compare(findChild(notice, "__header").text, "Call with <b>Ann</b> ended")
            compare(findChild(notice, "__header").textFormat, Text.PlainText)
            compare(findChild(notice, "__reason").text, "The other party hung up")
            mouseClick(findChild(notice, "__closeButton"))
            compare(endNotices.dismissed, 1)
            verify(!notice.visible)
        }
    }
}
