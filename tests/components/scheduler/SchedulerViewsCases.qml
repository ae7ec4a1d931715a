import QtQuick
import QtTest
import Styles
import Components as Components
import Modules as Modules
import zuv.shell
import zuv.settings

// The calendar module and the schedule editor on the demo user's calendar
// (schedulerFixture: a real scheduler against the platform stand-in, the
// clock on Wednesday 7 January 2026, 12:00 in Berlin). The demo user's week
// holds one entry: the weekly "Team meeting", Monday 09:00-10:00.
Item {
    id: cases

    anchors.fill: parent

    Rectangle {
        anchors.fill: parent
        color: CurrentStyle.object.module.backgroundColor1
    }

    Component {
        id: calendarComponent
        Modules.Scheduler {
            width: 800
            height: 700
            scheduler: schedulerFixture.scheduler
        }
    }

    Component {
        id: editorComponent
        Modules.ScheduleDetails {
            width: 800
            height: 740
            scheduler: schedulerFixture.scheduler
            profiles: schedulerFixture.profiles
        }
    }

    SignalSpy {
        id: navigations
        target: ZUVShell
        signalName: "moduleNavigationRequested"
    }

    SignalSpy {
        id: weekReady
        target: schedulerFixture.scheduler
        signalName: "weekSchedulesReady"
    }

    SignalSpy {
        id: monthReady
        target: schedulerFixture.scheduler
        signalName: "monthSchedulesReady"
    }

    TestCase {
        id: testCase
        name: "SchedulerViews"
        when: windowShown

        readonly property QtObject scheduler: schedulerFixture.scheduler

        function initTestCase() {
            ZUVSettings.selectedUserShared.enableAnimations = false
            schedulerFixture.start()
            tryVerify(() => schedulerFixture.ready, 20000, "the stand-in runs and the profiles are read")
        }

        function init() {
            navigations.clear()
            weekReady.clear()
            monthReady.clear()
            schedulerFixture.clearRequests()
        }

        function cleanup() {
            ZUVShell.setStyle(0)
        }

        // The calendar with the week loaded.
        function shownWeek() {
            const calendar = createTemporaryObject(calendarComponent, cases)
            verify(calendar)
            scheduler.init()
            weekReady.wait(20000)
            waitForRendering(calendar)
            return calendar
        }

        function named(item, name) {
            const found = []
            if (item.objectName === name && item.visible)
                found.push(item)
            const children = item.children ?? []
            for (let i = 0; i < children.length; ++i)
                found.push(...named(children[i], name))
            return found
        }

        function occurrencesOf(calendar, day) {
            return named(findChild(calendar, "weekDay" + day), "weekOccurrence")
        }

        // The centre of the week grid's cell (day, hour), in the grid.
        function cellCentre(grid, day, hour) {
            return Qt.point((day + 0.5) * grid.width / 7, (hour + 0.5) * grid.height / 24)
        }

        function monday(hour) {
            return new Date(2026, 0, 5, hour)
        }

        // The editor on the week's "Team meeting", opened from its occurrence.
        function editorOfMeeting(calendar) {
            const meeting = occurrencesOf(calendar, 0)[0]
            mouseClick(meeting)
            tryCompare(navigations, "count", 1)
            compare(navigations.signalArguments[0][0], "scheduleDetails")
            compare(navigations.signalArguments[0][1], { initSchedule: true })
            verify(scheduler.selectedSchedule)
            compare(scheduler.selectedSchedule.repeat, "weekly")
            return createTemporaryObject(editorComponent, cases, { initSchedule: true })
        }

        function test_weekShowsTheDemoUsersSchedules() {
            const calendar = shownWeek()
            compare(findChild(calendar, "periodTitle").text, "Week 2")
            verify(!findChild(calendar, "currentLink").visible, "the current week needs no link back")
            const grid = findChild(calendar, "weekGrid")
            const rowHeight = grid.height / 24
            const mondays = occurrencesOf(calendar, 0)
            compare(mondays.length, 1)
            // 09:00 to 10:00 on Monday, across the whole day column less its margin.
            fuzzyCompare(mondays[0].y, 9 * rowHeight, 0.5)
            fuzzyCompare(mondays[0].height, rowHeight, 0.5)
            compare(mondays[0].x, 0)
            fuzzyCompare(mondays[0].width, grid.width / 7 - 10, 0.5)
            compare(mondays[0].schedule.start, monday(9))
            for (let day = 1; day < 7; ++day)
                compare(occurrencesOf(calendar, day).length, 0, "day " + day)

            // The next week shows the series again, with the link back.
            mouseClick(findChild(calendar, "nextPeriod"))
            weekReady.wait(20000)
            compare(findChild(calendar, "periodTitle").text, "Week 3")
            verify(findChild(calendar, "currentLink").visible)
            verify(occurrencesOf(calendar, 0).some(shown => shown.schedule.start.getTime() === new Date(2026, 0, 12, 9).getTime()))
            mouseClick(findChild(calendar, "currentLink"))
            weekReady.wait(20000)
            compare(findChild(calendar, "periodTitle").text, "Week 2")
        }

        function test_dragSelectOpensTheEditor_data() {
            return [
                { tag: "upwards, Tuesday 10:00 to 08:00", from: [1, 10], to: [1, 8], start: [6, 8], end: [6, 11] },
                { tag: "a click: one hour", from: [3, 14], to: [3, 14], start: [8, 14], end: [8, 15] },
                { tag: "across days", from: [4, 22], to: [5, 1], start: [9, 22], end: [10, 2] }
            ]
        }

        function test_dragSelectOpensTheEditor(data) {
            const calendar = shownWeek()
            const grid = findChild(calendar, "weekGrid")
            const from = cellCentre(grid, data.from[0], data.from[1])
            const to = cellCentre(grid, data.to[0], data.to[1])
            mousePress(grid, from.x, from.y)
            mouseMove(grid, (from.x + to.x) / 2, (from.y + to.y) / 2)
            mouseMove(grid, to.x, to.y)
            mouseRelease(grid, to.x, to.y)
            tryCompare(navigations, "count", 1)
            const [module, startData] = navigations.signalArguments[0]
            compare(module, "scheduleDetails")
            const start = new Date(2026, 0, data.start[0], data.start[1])
            const end = new Date(2026, 0, data.end[0], data.end[1])
            compare(startData, { initStartDate: start.getTime(), initEndDate: end.getTime() })

            // The editor opens on that period, with nothing else chosen.
            const editor = createTemporaryObject(editorComponent, cases, startData)
            compare(editor.edit, false)
            compare(editor.title, "Schedule details")
            const fromFields = findChild(editor, "fromFields")
            const toFields = findChild(editor, "toFields")
            compare(fromFields.time(), start)
            compare(toFields.time(), end)
            compare(findChild(fromFields, "hourField").text, (data.start[1] < 10 ? "0" : "") + data.start[1])
            compare(findChild(toFields, "minuteField").text, "00")
            compare(editor.checkedProfile, null)
            verify(!findChild(editor, "saveButton").enabled, "no profile is chosen yet")
            verify(!findChild(editor, "removeButton").visible)
        }

        function test_editAndSaveAWeeklySeries() {
            const calendar = shownWeek()
            const editor = editorOfMeeting(calendar)
            compare(editor.edit, true)
            compare(editor.title, "Schedule editor")
            verify(editor.checkedProfile, "the meeting's profile is checked")
            compare(editor.checkedProfile.id, scheduler.selectedSchedule.profile.id)
            // The series opens as what it is: every 1 week.
            verify(findChild(editor, "repeatChoice2").checked, "Weeks")
            compare(findChild(editor, "intervalField").text, "1")
            compare(findChild(editor, "descriptionField").text, "Team meeting")
            verify(!findChild(editor, "allDayCheck").checked)
            verify(findChild(editor, "removeButton").visible)

            const description = findChild(editor, "descriptionField")
            description.clear()
            description.forceActiveFocus()
            for (const letter of "Team sync")
                keyClick(letter)
            const closed = createTemporaryObject(closeSpyComponent, cases, { target: editor })
            const save = findChild(editor, "saveButton")
            verify(save.enabled)
            mouseClick(save)
            tryCompare(closed, "count", 1, 20000)

            const changes = schedulerFixture.scheduleChanges()
            compare(changes.length, 2, JSON.stringify(changes))
            verify(changes[0].startsWith("POST /v1/calendar/"), changes[0])
            verify(changes[0].includes("repeat=weekly, repeat_every=1, start=2026-01-05T08:00:00Z, "
                                       + "end=2026-01-05T09:00:00Z"), changes[0])
            verify(changes[1].startsWith("DELETE /v1/calendar/"), changes[1])
            // The stand-in's events bring the series back into the week, replaced.
            tryVerify(() => {
                const mondays = occurrencesOf(calendar, 0)
                return mondays.length === 1 && mondays[0].schedule.displayName === "Team sync"
            }, 20000)
            compare(occurrencesOf(calendar, 0)[0].schedule.repeat, "weekly")
        }

        // A series every 2 years is saved as yearly every 2, not as monthly
        // every 24. The series start after the weeks the other cases show.
        function test_seriesKindsAreSavedAsTheyAre_data() {
            return [
                { tag: "days", choice: 1, repeat: "daily" },
                { tag: "weeks", choice: 2, repeat: "weekly" },
                { tag: "months", choice: 3, repeat: "monthly" },
                { tag: "years", choice: 4, repeat: "yearly" }
            ]
        }

        function test_seriesKindsAreSavedAsTheyAre(data) {
            const start = new Date(2027, 2, 6, 6)
            const editor = createTemporaryObject(editorComponent, cases, {
                initStartDate: start.getTime(), initEndDate: start.getTime() + 1800 * 1000 })
            editor.checkedProfile = schedulerFixture.profiles.qmlGetByIndex(0)
            findChild(editor, "repeatChoice" + data.choice).forceActiveFocus()
            keyClick(Qt.Key_Space)
            const interval = findChild(editor, "intervalField")
            verify(interval.visible)
            interval.selectAll()
            interval.forceActiveFocus()
            keyClick("2")
            const closed = createTemporaryObject(closeSpyComponent, cases, { target: editor })
            mouseClick(findChild(editor, "saveButton"))
            tryCompare(closed, "count", 1, 20000)
            const changes = schedulerFixture.scheduleChanges()
            compare(changes.length, 1)
            verify(changes[0].includes("repeat=" + data.repeat + ", repeat_every=2, start=2027-03-06T05:00:00Z"),
                   changes[0])
        }

        // A schedule synchronised from elsewhere is not saved; the user is told.
        function test_syncedScheduleIsNotSaved() {
            const calendar = shownWeek()
            const editor = editorOfMeeting(calendar)
            editor.origin = "exchange"
            mouseClick(findChild(editor, "saveButton"))
            const box = Components.Shell.messageBox
            tryCompare(box, "opened", true)
            compare(box.title, "Warning")
            box.close()
            compare(schedulerFixture.scheduleChanges(), [])
            verify(!editor.saving)
        }

        function test_refusedSaveKeepsTheForm() {
            const start = new Date(2027, 2, 7, 7)
            const editor = createTemporaryObject(editorComponent, cases, {
                initStartDate: start.getTime(), initEndDate: start.getTime() + 3600 * 1000 })
            editor.checkedProfile = schedulerFixture.profiles.qmlGetByIndex(0)
            findChild(editor, "descriptionField").text = "Kept"
            const told = schedulerFixture.notificationCount
            schedulerFixture.refuseCreates(500)
            const closed = createTemporaryObject(closeSpyComponent, cases, { target: editor })
            const save = findChild(editor, "saveButton")
            mouseClick(save)
            verify(!save.enabled, "no second save while the first one waits")
            tryCompare(editor, "saving", false, 20000)
            compare(schedulerFixture.notificationCount, told + 1, "the refusal is told")
            compare(closed.count, 0, "the editor stays open")
            compare(findChild(editor, "descriptionField").text, "Kept")
            compare(findChild(editor, "fromFields").time(), start)
            verify(save.enabled, "the user may try again")
            schedulerFixture.refuseCreates(0)
        }

        // The form filled and saved without the mouse.
        function test_editorByKeyboard() {
            const start = new Date(2027, 2, 5, 6)
            const editor = createTemporaryObject(editorComponent, cases, {
                initStartDate: start.getTime(), initEndDate: start.getTime() + 3600 * 1000 })
            waitForRendering(editor)
            const firstProfile = findChild(editor, "profile_" + schedulerFixture.profiles.qmlGetByIndex(0).id)
            verify(firstProfile, "the demo user's profiles are offered")
            firstProfile.forceActiveFocus()
            keyClick(Qt.Key_Space)
            compare(editor.checkedProfile.id, schedulerFixture.profiles.qmlGetByIndex(0).id)
            const hour = findChild(findChild(editor, "toFields"), "hourField")
            hour.forceActiveFocus()
            keyClick(Qt.Key_Up)
            compare(hour.text, "08")
            findChild(editor, "repeatChoice2").forceActiveFocus()
            keyClick(Qt.Key_Space)
            verify(findChild(editor, "intervalField").visible)
            const description = findChild(editor, "descriptionField")
            description.forceActiveFocus()
            keyClick(Qt.Key_Tab)
            const save = findChild(editor, "saveButton")
            verify(save.activeFocus, "Tab leaves the description for Save")
            const closed = createTemporaryObject(closeSpyComponent, cases, { target: editor })
            keyClick(Qt.Key_Space)
            tryCompare(closed, "count", 1, 20000)
            const changes = schedulerFixture.scheduleChanges()
            verify(changes[0].includes("repeat=weekly, repeat_every=1, start=2027-03-05T05:00:00Z, "
                                       + "end=2027-03-05T07:00:00Z"), changes[0])
        }

        // The views' clock runs only while they can be seen, and catches up
        // at once when they show again.
        function test_clockOnlyWhileShown() {
            const calendar = shownWeek()
            const clock = findChild(calendar, "clockTimer")
            verify(clock.running)
            calendar.visible = false
            verify(!clock.running)
            calendar.currentDate = new Date(2000, 0, 1)
            calendar.visible = true
            verify(clock.running)
            tryVerify(() => calendar.currentDate.getFullYear() > 2000, 20000)
        }

        function test_monthView() {
            const calendar = shownWeek()
            mouseClick(findChild(calendar, "monthTab"))
            monthReady.wait(20000)
            waitForRendering(calendar)
            compare(findChild(calendar, "periodTitle").text, "Jan 2026")
            verify(!findChild(calendar, "currentLink").visible)
            // The grid starts on Monday 29 December 2025, as the month cells do.
            const icons = cell => named(findChild(calendar, "monthDay" + cell), "monthIcon")
            const names = cell => icons(cell).map(icon => icon.schedule.displayName)
            compare(names(2), ["Month-end closing"])
            compare(icons(7).length, 1, "the weekly meeting on Monday 5 January")
            compare(icons(14).length, 1, "and on Monday 12 January")
            compare(names(17), ["Quarterly review"])
            compare(icons(3).length, 0)
            // A click selects the entry and tells; it does not navigate.
            const clicked = createTemporaryObject(scheduleClickedSpy, cases, { target: calendar })
            mouseClick(icons(17)[0])
            compare(clicked.count, 1)
            compare(scheduler.selectedSchedule.displayName, "Quarterly review")
            compare(navigations.count, 0)
            mouseClick(findChild(calendar, "nextPeriod"))
            monthReady.wait(20000)
            verify(findChild(calendar, "currentLink").visible)
            mouseClick(findChild(calendar, "weekTab"))
            weekReady.wait(20000)
        }

        function test_screenshots_data() {
            return [{ tag: "light", style: 0 }, { tag: "dark", style: 1 }]
        }

        function test_screenshots(data) {
            ZUVShell.setStyle(data.style)
            const calendar = shownWeek()
            verify(occurrencesOf(calendar, 0).length > 0)
            if (screenshotDir !== "")
                grabImage(calendar).save(screenshotDir + "/scheduler-week-" + data.tag + ".png")
            const editor = editorOfMeeting(calendar)
            calendar.visible = false
            waitForRendering(editor)
            if (screenshotDir !== "")
                grabImage(editor).save(screenshotDir + "/schedule-editor-" + data.tag + ".png")
        }
    }

    Component {
        id: closeSpyComponent
        SignalSpy { signalName: "close" }
    }

    Component {
        id: scheduleClickedSpy
        SignalSpy { signalName: "scheduleClicked" }
    }
}
