import QtQuick
import QtTest
import Styles
import zuv.utility 1.0
import zuv.routing
import Components as Components
import Modules as Modules
import zuv.shell
import zuv.objects
import zuv.settings
import zuv.contacts

// The opening-hours list and the exception editor over the program's
// managers, with routings and sound files from openingHoursFixture, whose
// requests go to a recording platform: the list's order, sections and
// states, its search bar, opening a routing; the editor's modes, when Save
// may act, a refused save, the picker's two lists and the way to the sound
// file recorder.
Item {
    id: cases

    anchors.fill: parent

    Rectangle {
        anchors.fill: parent
        color: CurrentStyle.object.module.backgroundColor1
    }

    Component {
        id: listComponent
        Modules.OpeningHours {
            width: 600
            height: 700
        }
    }

    Component {
        id: editorComponent
        Modules.ExceptionDetails {
            width: 800
            height: 700
        }
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }

    SignalSpy {
        id: navigations
        target: ZUVShell
        signalName: "moduleNavigationRequested"
    }

    TestCase {
        id: testCase
        name: "OpeningHours"
        when: windowShown

        readonly property ZUVUserRecord shared: ZUVSettings.selectedUserShared
        property bool animations: false

        function init() {
            failOnWarning(/.?/)
            animations = shared.enableAnimations
            shared.enableAnimations = false
            navigations.clear()
        }

        function cleanup() {
            Components.Shell.messageBox.close()
            openingHoursFixture.clear()
            ZUVDirectory.schedulerManager.tbrSchedules = false
            shared.enableAnimations = animations
        }

        // A body's time as the platform is sent it.
        function sent(time) {
            return time.toISOString().replace(".000Z", "Z").replace(/:/g, "%3A")
        }

        // The row's delegate, once the list has laid it out.
        function rowAt(list, row) {
            tryVerify(() => list.itemAtIndex(row) !== null)
            return list.itemAtIndex(row)
        }

        function rowNames(list) {
            const names = []
            for (let row = 0; row < list.count; ++row)
                names.push(rowAt(list, row).listItem.name)
            return names
        }

        // The routing "t1" opened, with two destinations (the second a
        // voicemail) and one exception of the condition type and id given.
        function openedRouting(conditionType, exceptionId) {
            const routing = openingHoursFixture.addRouting({ id: "t1", name: "Main" })
            openingHoursFixture.setReply("GET /user/tbr/t1/exception/allowed", 200, [
                { id: "k1", name: "Closed", condition_type: "standard",
                  destination: { app_name: "ringgroup", name: "hangup", pbx_destination_id: "501" } },
                { id: "k2", name: "Voicemail", condition_type: "standard",
                  destination: { app_name: "voicemail", name: "Sales", pbx_destination_id: "502" } }
            ])
            openingHoursFixture.setReply("GET /user/tbr/t1/exception", 200, [
                { id: exceptionId ?? "e1", condition_type: conditionType ?? "temp",
                  schedule: { id: "s1", name: "Holiday", start: "2027-03-08T08:00:00Z", end: "2027-03-08T17:30:00Z" } }
            ])
            ZUVRouting.selectedTimeBasedRouting = routing
            routing.requestExceptions()
            routing.requestScheduleDetails()
            tryCompare(routing.exceptions, "count", 2)
            tryVerify(() => openingHoursFixture.exception(0) !== null)
            return routing
        }

        function createEditor(start, end) {
            return createTemporaryObject(editorComponent, cases, {
                initStartDate: start.getTime(), initEndDate: end.getTime() })
        }

        function editExisting() {
            ZUVRouting.selectedTbrSchedule = openingHoursFixture.exception(0)
            const editor = createTemporaryObject(editorComponent, cases, { initSchedule: true })
            // The header lays its buttons out again once Remove shows.
            waitForRendering(editor)
            return editor
        }

        function pick(editor, row) {
            mouseClick(rowAt(editor.picker.rows, row))
            compare(editor.picker.currentIndex, row)
        }

        function test_areaVisibility_data() {
            return [
                { tag: "list", module: "openingHours", visible: true },
                { tag: "scheduler", module: "scheduler", visible: true },
                { tag: "editor", module: "exceptionDetails", visible: true },
                { tag: "elsewhere", module: "company", visible: false },
                { tag: "none", module: "", visible: false }
            ]
        }

        // Pushed exception changes refresh the opened routing only while
        // the area is shown, in either layout.
        function test_areaVisibility(data) {
            ZUVShell.currentModuleObjectName = data.module === "" ? "sms" : ""
            ZUVShell.currentModuleObjectName = data.module
            compare(ZUVRouting.openingHoursManager.isModuleVisible, data.visible)
        }

        // Routings serving a queue first, each group by name ignoring case.
        function test_orderAndSections() {
            openingHoursFixture.addRouting({ id: "1", name: "beta", linked_queues: [{ ast_queue_id: "q1" }] })
            openingHoursFixture.addRouting({ id: "2", name: "Alpha" })
            openingHoursFixture.addRouting({ id: "3", name: "alpha2", linked_queues: [{ ast_queue_id: "q2" }] })
            const view = createTemporaryObject(listComponent, cases)
            const rows = view.routingRows
            tryCompare(rows, "count", 3)
            compare(rowNames(rows), ["alpha2", "beta", "Alpha"])
            const sections = []
            for (let row = 0; row < rows.count; ++row)
                sections.push(rowAt(rows, row).listItem.sectionName)
            compare(sections, ["Queue opening hours", "Queue opening hours", "Opening hours"])
        }

        function test_status_data() {
            const now = new Date()
            const today = (hours, minutes) => new Date(now.getFullYear(), now.getMonth(), now.getDate(), hours, minutes)
            const later = new Date(now.getFullYear(), now.getMonth(), now.getDate() + 2, 9, 30)
            const iso = time => time.toISOString()
            return [
                { tag: "queue, no times", record: { linked_queues: [{ ast_queue_id: "q1" }] }, shown: "Closed" },
                { tag: "queue open today", record: { linked_queues: [{ ast_queue_id: "q1", open_until: iso(today(13, 0)) }] },
                  shown: "Open until 13:00" },
                { tag: "queue opening later", record: { linked_queues: [{ ast_queue_id: "q1", next_open: iso(later) }] },
                  shown: "Closed · Opens at " + ZUVUtility.formatDate(later, "d MMM hh:mm") },
                { tag: "schedule until today",
                  record: { active_schedule: { name: "Lunch", start: iso(today(0, 5)), end: iso(today(13, 0)) } },
                  shown: "Lunch until 13:00" },
                { tag: "no schedule", record: {}, shown: "Closed" }
            ]
        }

        function test_status(data) {
            const record = Object.assign({ id: "t1", name: "Main" }, data.record)
            openingHoursFixture.addRouting(record)
            const view = createTemporaryObject(listComponent, cases)
            tryCompare(view.routingRows, "count", 1)
            compare(findChild(rowAt(view.routingRows, 0), "statusText").text, data.shown)
        }

        // Ten routings fit without a search; the bar's text filters the list.
        function test_searchBarFromElevenRoutings() {
            for (let index = 0; index < 10; ++index)
                openingHoursFixture.addRouting({ id: "r" + index, name: "Route " + index })
            const view = createTemporaryObject(listComponent, cases)
            verify(!view.searchBar.visible)
            openingHoursFixture.addRouting({ id: "x", name: "Extra" })
            verify(view.searchBar.visible)
            view.searchBar.text = "extra"
            compare(ZUVRouting.openingHoursManager.searchText, "extra")
            tryCompare(view.routingRows, "count", 1)
            view.searchBar.text = ""
            tryCompare(view.routingRows, "count", 11)
        }

        // A click selects the routing, asks for its exceptions and shows
        // them on the scheduler.
        function test_openRouting() {
            const routing = openingHoursFixture.addRouting({ id: "t1", name: "Main" })
            const view = createTemporaryObject(listComponent, cases)
            tryCompare(view.routingRows, "count", 1)
            mouseClick(rowAt(view.routingRows, 0))
            compare(ZUVRouting.selectedTimeBasedRouting, routing)
            verify(ZUVDirectory.schedulerManager.tbrSchedules)
            tryVerify(() => openingHoursFixture.requests.includes("GET /user/tbr/t1/exception")
                            && openingHoursFixture.requests.includes("GET /user/tbr/t1/exception/allowed"))
            tryCompare(navigations, "count", 1)
            compare(navigations.signalArguments[0][0], "scheduler")
            compare(navigations.signalArguments[0][1], {})
        }

        // From the scheduler's period: the destination is picked, then the
        // exception saved; the editor closes once the platform took it.
        function test_createFromPeriod() {
            const routing = openedRouting()
            const start = new Date(2027, 2, 7, 7, 0)
            const end = new Date(2027, 2, 7, 9, 0)
            const editor = createEditor(start, end)
            const closes = signalSpy(editor, "close")
            compare(editor.state, "init")
            compare(editor.title, "Create exception")
            compare(findChild(editor, "pickerHeader").text, "Select destination")
            compare(findChild(rowAt(editor.picker.rows, 1), "rowLabel").text, "Voicemail, Sales")
            verify(!findChild(editor, "saveButton").enabled, "nothing picked")
            verify(!findChild(editor, "removeButton").visible)
            pick(editor, 1)
            compare(editor.state, "create")
            compare(findChild(editor, "fromFields").time(), start)
            compare(findChild(editor, "toFields").time(), end)
            openingHoursFixture.setReply("POST /user/tbr/t1/exception", 200, { id: "e9" })
            mouseClick(findChild(editor, "saveButton"))
            tryCompare(closes, "count", 1)
            verify(openingHoursFixture.requests.includes("POST /user/tbr/t1/exception name=Voicemail&start="
                + sent(start) + "&end=" + sent(end) + "&pbx_destination_id=502"))
        }

        function test_refusedSave_data() {
            return [
                { tag: "no id", status: 200, reply: {} },
                { tag: "error", status: 500, reply: { error: "busy" } }
            ]
        }

        // A refused save keeps the editor and its input, and says so.
        function test_refusedSave(data) {
            openedRouting()
            const editor = createEditor(new Date(2027, 2, 7, 7), new Date(2027, 2, 7, 8))
            const closes = signalSpy(editor, "close")
            pick(editor, 0)
            openingHoursFixture.setReply("POST /user/tbr/t1/exception", data.status, data.reply)
            mouseClick(findChild(editor, "saveButton"))
            tryVerify(() => findChild(editor, "failureText").visible)
            verify(findChild(editor, "failureText").text !== "")
            compare(closes.count, 0)
            compare(editor.picker.currentIndex, 0)
            verify(findChild(editor, "saveButton").enabled, "the user may try again")
        }

        function test_saveNeedsAValidPeriod_data() {
            return [
                { tag: "valid", to: ["10", "30"], from: ["10", "00"], enabled: true },
                { tag: "same time", to: ["10", "00"], from: ["10", "00"], enabled: false },
                { tag: "end before start", to: ["09", "59"], from: ["10", "00"], enabled: false },
                { tag: "hour 24", to: ["24", "00"], from: ["10", "00"], enabled: false, error: "hourLabel" },
                { tag: "minute 60", to: ["11", "60"], from: ["10", "00"], enabled: false, error: "minuteLabel" }
            ]
        }

        function test_saveNeedsAValidPeriod(data) {
            openedRouting()
            const day = new Date(2027, 2, 7, 7)
            const editor = createEditor(day, day)
            pick(editor, 0)
            const fromFields = findChild(editor, "fromFields")
            const toFields = findChild(editor, "toFields")
            findChild(fromFields, "hourField").text = data.from[0]
            findChild(fromFields, "minuteField").text = data.from[1]
            findChild(toFields, "hourField").text = data.to[0]
            findChild(toFields, "minuteField").text = data.to[1]
            compare(findChild(editor, "saveButton").enabled, data.enabled)
            if (data.error)
                verify(findChild(toFields, data.error).error)
        }

        // A temporary exception's period can be changed or the exception removed.
        function test_editTemporary() {
            openedRouting("temp")
            const editor = editExisting()
            const closes = signalSpy(editor, "close")
            compare(editor.state, "read")
            compare(editor.title, "Edit exception")
            verify(!editor.picker.visible)
            verify(findChild(editor, "removeButton").visible)
            verify(findChild(editor, "removeButton").enabled)
            verify(!findChild(editor, "readOnlyText").visible)
            const start = new Date(Date.UTC(2027, 2, 8, 8, 0))
            compare(findChild(editor, "fromFields").time(), start)
            findChild(findChild(editor, "toFields"), "hourField").setValue(23)
            const end = findChild(editor, "toFields").time()
            openingHoursFixture.setReply("PATCH /user/tbr/t1/exception/e1", 200, { id: "e1" })
            mouseClick(findChild(editor, "saveButton"))
            tryCompare(closes, "count", 1)
            verify(openingHoursFixture.requests.includes("PATCH /user/tbr/t1/exception/e1 &start=" + sent(start)
                                                         + "&end=" + sent(end)))
        }

        // The removal is asked first and closes once the platform took it;
        // a refused one is told and keeps the selection.
        function test_removeTemporary() {
            openedRouting("temp")
            const editor = editExisting()
            const closes = signalSpy(editor, "close")
            const box = Components.Shell.messageBox
            openingHoursFixture.setReply("DELETE /user/tbr/t1/exception/e1", 500, {})
            mouseClick(findChild(editor, "removeButton"))
            tryCompare(box, "opened", true)
            compare(box.title, "Information")
            box.__answer(true)
            tryVerify(() => findChild(editor, "failureText").visible)
            compare(closes.count, 0)
            verify(ZUVRouting.selectedTbrSchedule !== null)
            openingHoursFixture.setReply("DELETE /user/tbr/t1/exception/e1", 200, {})
            mouseClick(findChild(editor, "removeButton"))
            tryCompare(box, "opened", true)
            box.__answer(true)
            tryCompare(closes, "count", 1)
            compare(ZUVRouting.selectedTbrSchedule, null)
        }

        // An exception without an id cannot be removed: its path would
        // name the whole collection.
        function test_removeNeedsAnId() {
            openedRouting("temp", "")
            const editor = editExisting()
            const remove = findChild(editor, "removeButton")
            verify(remove.visible)
            verify(!remove.enabled)
            editor.__remove()
            tryVerify(() => findChild(editor, "failureText").visible)
            verify(!openingHoursFixture.requests.some(request => request.startsWith("DELETE")))
        }

        function test_standardIsReadOnly() {
            openedRouting("standard")
            const editor = editExisting()
            verify(editor.readOnly)
            verify(!findChild(editor, "removeButton").visible)
            verify(!findChild(editor, "saveButton").visible)
            verify(!findChild(editor, "alternativeButton").visible)
            const notice = findChild(editor, "readOnlyText")
            verify(notice.visible)
            compare(notice.text, "It is not allowed to change standard schedules")
        }

        // "Create new" turns the picker to the sound files; "Record" opens
        // the recorder with the way back.
        function test_soundFilesAndRecord() {
            openedRouting()
            openingHoursFixture.addSoundFile({ id: "f1", name: "Welcome" })
            const start = new Date(2027, 2, 7, 7)
            const end = new Date(2027, 2, 7, 8)
            const editor = createEditor(start, end)
            const button = findChild(editor, "alternativeButton")
            verify(!button.enabled, "the test user may not read sound files")
            editor.soundFilesReadable = true
            compare(button.text, "Create new")
            pick(editor, 1)
            mouseClick(button)
            verify(editor.picker.soundFileMode)
            compare(editor.picker.currentIndex, -1)
            compare(findChild(editor, "pickerHeader").text, "Select soundfile")
            tryCompare(editor.picker.rows, "count", 1)
            compare(findChild(rowAt(editor.picker.rows, 0), "rowName").text, "Welcome")
            compare(findChild(editor, "alternativeText").text, "Or record a new one and select it later")
            compare(button.text, "Record")
            mouseClick(button)
            tryCompare(navigations, "count", 1)
            compare(navigations.signalArguments[0][0], "soundFilesCreator")
            compare(navigations.signalArguments[0][1], {
                parentModuleObjectName: "exceptionDetails",
                parentState: { initStartDate: start.getTime(), initEndDate: end.getTime(), showSoundFiles: true } })
        }

        // Back from the recorder: the sound files with the new one picked,
        // saved as a sound-file exception.
        function test_backFromRecorder() {
            openedRouting()
            openingHoursFixture.addSoundFile({ id: "f7", name: "New greeting" })
            const start = new Date(2027, 2, 7, 7)
            const end = new Date(2027, 2, 7, 8)
            const editor = createTemporaryObject(editorComponent, cases, {
                initStartDate: start.getTime(), initEndDate: end.getTime(), showSoundFiles: true, initSoundFileIndex: 0 })
            verify(editor.picker.soundFileMode)
            compare(editor.picker.currentIndex, 0)
            compare(editor.state, "create")
            openingHoursFixture.setReply("POST /user/tbr/t1/exception", 200, { id: "e2" })
            mouseClick(findChild(editor, "saveButton"))
            tryVerify(() => openingHoursFixture.requests.includes("POST /user/tbr/t1/exception name=New%20greeting&start="
                + sent(start) + "&end=" + sent(end) + "&pbx_soundfile_id=f7"))
        }

        function signalSpy(target, name) {
            return createTemporaryObject(spyComponent, testCase, { target: target, signalName: name })
        }
    }
}
