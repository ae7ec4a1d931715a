import QtQuick
import QtTest
import Modules as Modules
import zuv.shell
import zuv.objects 1.0

// The log viewer's window over today's file: rows coloured by level, copies
// of one row and of a Shift-dragged range, the module filter, the restore
// button and the debug switches. With a screenshot folder set it also writes
// a picture of the window in both styles.
Item {
    id: cases

    Modules.LogsReader { id: reader }

    // Reads the clipboard back as plain text.
    TextEdit {
        id: clipboardProbe
        visible: false
        textFormat: TextEdit.PlainText
    }

    TestCase {
        name: "LogsReader"
        when: windowShown

        property Item records: null

        function clipboardText() {
            clipboardProbe.text = ""
            clipboardProbe.paste()
            return clipboardProbe.text
        }

        // Today's file holds exactly these records, the newest at the top.
        function initTestCase() {
            ZUVLog.clean()
            ZUVLog.info("viewerCases.alpha", "oldest")
            ZUVLog.warning("viewerCases.beta", "a warning", "{\"code\": 7}")
            ZUVLog.error("viewerCases.alpha", "an error")
            ZUVLog.info("viewerCases.gamma", "multi\nline")
            ZUVLog.info("viewerCases.beta", "newest")
            reader.showCurrentLog()
            tryCompare(reader, "visible", true)
            records = findChild(reader.contentItem, "recordsList")
            tryVerify(() => records.height > 100, 5000, "the window is laid out")
            tryVerify(() => records.count >= 5)
            for (const description of ["oldest", "a warning", "an error", "multi\nline", "newest"])
                verify(rowOf(description))
        }

        function init() {
            ZUVLog.showAllModules(true)
            ZUVShell.setClipboardText("untouched")
            waitForRendering(records)
        }

        // The row of the record with that description; other records may
        // come in while the cases run.
        function rowOf(description) {
            records.forceLayout()
            for (let row = 0; row < records.count; ++row) {
                const item = records.itemAtIndex(row)
                if (item && item.listItem.description === description)
                    return item
            }
            fail("no row " + description)
        }

        function test_rowColours_data() {
            return [
                { tag: "info", description: "newest", color: "#222222" },
                { tag: "error", description: "an error", color: "#e25957" },
                { tag: "warning", description: "a warning", color: "#ebb67c" }
            ]
        }

        function test_rowColours(data) {
            compare(String(rowOf(data.description).color), data.color)
        }

        function test_clickCopiesTheRow() {
            mouseClick(rowOf("a warning"))
            const line = clipboardText()
            verify(/^\d\d-\d\d-\d{4} \d\d:\d\d:\d\d \| 1 \| \d+ \| viewerCases\.beta \| a warning \| \{"code": 7\}\n$/.test(line),
                   line)
        }

        // Dragged upwards from row 3 to row 1: rows 1 to 3, top to bottom.
        function test_shiftDragCopiesTheRange() {
            const from = rowOf("a warning")
            const to = rowOf("multi\nline")
            const between = rowOf("an error")
            mousePress(from, 10, 5, Qt.LeftButton, Qt.ShiftModifier)
            const target = to.mapToItem(from, 10, 5)
            mouseMove(from, target.x, target.y, -1, Qt.LeftButton)
            verify(between.selected)
            compare(String(between.color), "#999999")
            compare(records.contentY, records.originY, "the drag selects instead of scrolling")
            mouseRelease(from, target.x, target.y, Qt.LeftButton, Qt.ShiftModifier)
            const text = clipboardText()
            compare(text.split("\n").length, 5, text) // three lines, one with a line feed inside, and the end
            verify(text.startsWith(Qt.formatDateTime(to.listItem.dateTime, "dd-MM-yyyy hh:mm:ss") + " | 0 | "), text)
            verify(text.indexOf("| multi\nline |") < text.indexOf("| an error |"), text)
            verify(text.indexOf("| an error |") < text.indexOf("| a warning |"), text)
            verify(text.indexOf("newest") < 0 && text.indexOf("oldest") < 0, text)
            verify(!between.selected)
        }

        function test_moduleFilter() {
            const all = records.count
            mouseClick(findChild(reader.contentItem, "hideAllModulesButton"))
            compare(records.count, 0)
            const modules = findChild(reader.contentItem, "moduleCheckBox").parent.ListView.view
            let betaBox = null
            for (let row = 0; row < modules.count; ++row) {
                const box = findChild(modules.itemAtIndex(row), "moduleCheckBox")
                verify(!box.checked)
                if (box.text === "viewerCases.beta")
                    betaBox = box
            }
            mouseClick(betaBox)
            compare(records.count, 2)
            compare(records.itemAtIndex(0).listItem.description, "newest")
            compare(records.itemAtIndex(1).listItem.description, "a warning")
            mouseClick(findChild(reader.contentItem, "showAllModulesButton"))
            compare(records.count, all)
            verify(betaBox.checked)
        }

        // Another day's file holds today's records back until the restore button.
        function test_restoreButton() {
            const restore = findChild(reader.contentItem, "restoreButton")
            verify(!restore.visible)
            ZUVLog.loadFile(ZUVLog.logFilePath() + "/01-01-2000.log")
            verify(restore.visible)
            compare(records.count, 0)
            ZUVLog.info("viewerCases.alpha", "held back")
            wait(0)
            compare(records.count, 0)
            mouseClick(restore)
            verify(!restore.visible)
            verify(rowOf("held back"))
            verify(rowOf("newest"))
        }

        function test_debugSwitches() {
            const box = findChild(reader.contentItem, "integrationsEventsCheckBox")
            mouseClick(box)
            verify(ZUVLog.logIntegrationsEvents)
            ZUVLog.logIntegrationsEvents = false
            verify(!box.checked)
        }

        function test_screenshot_data() {
            return [{ tag: "light", style: 0 }, { tag: "dark", style: 1 }]
        }

        function test_screenshot(data) {
            ZUVShell.setStyle(data.style)
            waitForRendering(reader.contentItem)
            if (galleryScreenshotDir !== "")
                grabImage(reader.contentItem).save(galleryScreenshotDir + "/logsreader-" + data.tag + ".png")
            ZUVShell.setStyle(0)
        }

        // Last: the main window's final close takes the viewer with it.
        function test_zz_closesWithTheMainWindow() {
            window.isClosing = true
            tryCompare(reader, "visible", false)
            window.isClosing = false
        }
    }
}
