import QtQuick
import QtTest
import Styles
import zuv.utility 1.0
import Components

Item {
    id: cases

    DatePicker { id: picker; x: 300; width: 220 }
    DayOfWeekView { id: week; y: 400; width: 350; height: 40 }

    SignalSpy { id: clickedSpy; target: picker; signalName: "clicked" }

    TestCase {
        id: testCase
        name: "DatePicker"
        when: windowShown

        readonly property Item field: findChild(picker, "__field")
        readonly property QtObject calendar: findChild(picker, "__calendar")

        function init() {
            picker.currentDate = new Date(2026, 2, 18)
            clickedSpy.clear()
        }

        function cleanup() {
            calendar.close()
            tryCompare(calendar, "visible", false)
        }

        function openCalendar() {
            mouseClick(findChild(picker, "__dropButton"))
            tryCompare(calendar, "opened", true)
            // The grid places its cells on the next polish.
            verify(waitForItemPolished(findChild(picker, "__monthDays")))
        }

        function typeText(text) {
            for (const character of text)
                keyClick(character)
        }

        function gridCells() {
            return Array.from(findChild(picker, "__monthDays").children).filter(c => c.cellDate !== undefined)
        }

        function weekCells() {
            return Array.from(week.contentItem.children).filter(c => c.day !== undefined)
        }

        function test_textToDate_data() {
            return [
                { tag: "a valid day sets midnight", text: "2026-04-09", expected: new Date(2026, 3, 9) },
                { tag: "30 February leaves the date", text: "2026-02-30", expected: new Date(2026, 2, 18) },
                { tag: "month 13 leaves the date", text: "2026-13-01", expected: new Date(2026, 2, 18) },
                { tag: "a partial text leaves the date", text: "2026-04", expected: new Date(2026, 2, 18) },
            ]
        }

        function test_textToDate(data) {
            picker.currentText = data.text
            compare(picker.currentDate.getTime(), data.expected.getTime())
        }

        function test_dateToText() {
            picker.currentDate = new Date(2027, 0, 5, 15, 30)
            compare(picker.currentText, "2027-01-05")
            // The field's date is the day itself: the time of day is dropped.
            compare(picker.currentDate.getTime(), new Date(2027, 0, 5).getTime())
        }

        function test_fieldTakesOnlyTheDateForm() {
            field.forceActiveFocus()
            field.selectAll()
            keyClick(Qt.Key_Backspace)
            typeText("2026-05-0x")
            compare(picker.currentText, "2026-05-0")
            compare(picker.acceptableInput, false)
            compare(picker.currentDate.getTime(), new Date(2026, 2, 18).getTime())
            keyClick(Qt.Key_7)
            compare(picker.acceptableInput, true)
            compare(picker.currentDate.getTime(), new Date(2026, 4, 7).getTime())
        }

        function test_dropButtonTogglesTheCalendar() {
            openCalendar()
            compare(clickedSpy.count, 1)
            mouseClick(findChild(picker, "__dropButton"))
            tryCompare(calendar, "visible", false)
            compare(clickedSpy.count, 2)
        }

        function test_monthGrid_data() {
            return [
                // February 2026 begins on a Sunday: six days of January come first.
                { tag: "begins on Sunday", date: new Date(2026, 1, 10), first: new Date(2026, 0, 26) },
                // The grid always opens on a row with the previous month: all of it here.
                { tag: "begins on Monday", date: new Date(2026, 5, 20), first: new Date(2026, 4, 25) },
            ]
        }

        function test_monthGrid(data) {
            picker.currentDate = data.date
            openCalendar()
            const cells = gridCells()
            compare(cells.length, 42)
            compare(cells[0].cellDate.getTime(), data.first.getTime())
            for (let row = 0; row < 6; ++row)
                compare(cells[row * 7].cellDate.getDay(), 1, "row " + row + " begins on Monday")
            const selected = cells.filter(c => c.selected)
            compare(selected.length, 1)
            compare(selected[0].cellDate.getTime(), data.date.getTime())
        }

        function test_clickOnADayPicksItAndCloses() {
            openCalendar()
            const cell = gridCells().find(c => c.cellDate.getTime() === new Date(2026, 2, 25).getTime())
            mouseClick(cell)
            compare(picker.currentDate.getTime(), new Date(2026, 2, 25).getTime())
            compare(picker.currentText, "2026-03-25")
            tryCompare(calendar, "visible", false)
        }

        function test_monthButtons_data() {
            return [
                { tag: "next from 31 January", button: "__nextMonth", date: new Date(2026, 0, 31) },
                { tag: "previous from 31 March", button: "__previousMonth", date: new Date(2026, 2, 31) },
            ]
        }

        function test_monthButtons(data) {
            picker.currentDate = data.date
            openCalendar()
            mouseClick(findChild(picker, data.button))
            compare(picker.currentDate.getTime(), new Date(2026, 1, 28).getTime())
            compare(findChild(picker, "__monthTitle").text, ZUVUtility.formatDate(new Date(2026, 1, 28), "MMM yyyy"))
            verify(calendar.visible)
        }

        function test_dateValidatorRefusesOtherForms_data() {
            return [
                { tag: "dotted date", typed: "18.03.2026", kept: "1803" },
                { tag: "letters", typed: "today", kept: "" },
                { tag: "trailing text", typed: "2026-03-18x", kept: "2026-03-18" },
            ]
        }

        function test_dateValidatorRefusesOtherForms(data) {
            field.forceActiveFocus()
            field.selectAll()
            keyClick(Qt.Key_Backspace)
            typeText(data.typed)
            compare(picker.currentText, data.kept)
        }

        function test_weekCellsCountDaysFromTheFirstDay() {
            week.beginOfWeek = ZUVUtility.beginOfWeek(new Date())
            const cells = weekCells()
            compare(cells.length, 7)
            const today = new Date()
            for (let i = 0; i < 7; ++i) {
                const expected = new Date(week.beginOfWeek.getFullYear(), week.beginOfWeek.getMonth(),
                                          week.beginOfWeek.getDate() + i)
                compare(cells[i].day.getTime(), expected.getTime())
                const isToday = expected.toDateString() === today.toDateString()
                compare(cells[i].isToday, isToday)
                compare(cells[i].textColor, isToday ? CurrentStyle.object.basics.todayColor
                                                    : week.style.itemNormalTextColor)
            }
            week.showToday = false
            compare(cells.filter(c => c.textColor === CurrentStyle.object.basics.todayColor).length, 0)
            week.showToday = true
        }
    }
}
