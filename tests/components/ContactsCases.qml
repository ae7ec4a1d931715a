import QtQuick
import QtTest
import Styles
import Components
import Modules as Modules
import FullscreenModules as FullscreenModules
import ModuleSpecificComponents.Contacts as ContactViews
import zuv.shell
import zuv.objects
import zuv.settings
import zuv.contacts

// The contacts list, the full-screen grid and the member picker over a
// small company in the hub's directory (contactsFixture), whose requests
// and calls reach the fixture's recording platform.
Item {
    id: cases

    anchors.fill: parent

    Rectangle {
        anchors.fill: parent
        color: CurrentStyle.object.module.backgroundColor1
    }

    Component { id: listComponent; Modules.Contacts { width: 360; height: 700 } }
    Component { id: gridComponent; FullscreenModules.Contacts { width: 900; height: 700 } }
    Component { id: pickerComponent; ContactViews.SelectorPopup {} }
    Component { id: formComponent; Modules.ContactCreator { width: 480; height: 700 } }
    Component { id: spyComponent; SignalSpy {} }

    SignalSpy { id: navigationSpy; target: ZUVShell; signalName: "moduleNavigationRequested" }

    SignalSpy { id: joinMembersSpy; target: ZUVDirectory.contactsModel; signalName: "joinMembers" }
    SignalSpy { id: joinMemberSpy; target: ZUVDirectory.contactsModel; signalName: "joinMember" }

    TestCase {
        id: testCase
        name: "Contacts"
        when: windowShown

        readonly property ZUVUserRecord shared: ZUVSettings.selectedUserShared

        function init() {
            ZUVDirectory.searchText = ""
            contactsFixture.fill()
            joinMembersSpy.clear()
            joinMemberSpy.clear()
        }

        function cleanup() {
            ZUVDirectory.searchText = ""
            contactsFixture.clear()
            showGrid(false, true)
            shared.contactsCompactMode = false
            ZUVShell.setStyle(0)
            ZUVDirectory.contactCreatorManager.reset()
        }

        // The full-screen layout's preferences, with the grid rebuilt for them.
        function showGrid(fullscreen, slim) {
            shared.fullscreenMode = fullscreen
            shared.fullscreenContactsSlimMode = slim
            ZUVDirectory.contactsModel.update()
        }

        function gridView() {
            showGrid(true, false)
            const grid = createTemporaryObject(gridComponent, cases)
            grid.list.forceLayout()
            return grid
        }

        // The requests of the entries and the calls manager, without usage events.
        function actions() {
            return contactsFixture.requests.filter(request => !request.includes("/user/log/"))
        }

        function shownList() {
            const view = createTemporaryObject(listComponent, cases)
            view.list.forceLayout()
            return view
        }

        // The names of the entry rows in the list, in order.
        function entryNames(list) {
            list.forceLayout()
            const names = []
            for (let row = 0; row < list.count; ++row) {
                const item = list.itemAtIndex(row)
                const name = item ? findChild(item, "entryName") : null
                if (name)
                    names.push(name.text)
            }
            return names
        }

        function entryRow(list, name) {
            list.forceLayout()
            for (let row = 0; row < list.count; ++row) {
                const item = list.itemAtIndex(row)
                const label = item ? findChild(item, "entryName") : null
                if (label && label.text === name)
                    return item
            }
            return null
        }

        function test_searchNarrowsTheList() {
            const view = shownList()
            compare(entryNames(view.list), ["Eve Ek", "Ada Lund", "Bob Berg", "Cy Chen", "Dora Dahl", "Finn Falk"])
            mouseClick(findChild(entryRow(view.list, "Bob Berg"), "entryArea"))
            verify(view.expandedId !== "")
            ZUVDirectory.searchText = "dahl"
            tryVerify(() => entryNames(view.list).length === 1)
            compare(entryNames(view.list), ["Dora Dahl"])
            compare(view.expandedId, "")
            ZUVDirectory.searchText = ""
            tryVerify(() => entryNames(view.list).length === 6)
        }

        function test_tabMovesThroughTheList() {
            const view = shownList()
            Shell.globalSignals.tabPressed()
            compare(ZUVDirectory.selectedContact, contactsFixture.entry("4_user"))
            Shell.globalSignals.tabPressed()
            compare(ZUVDirectory.selectedContact, contactsFixture.entry("1_user"))
            verify(findChild(view.list.currentItem, "entryArea") !== null)
            Shell.globalSignals.backtabPressed()
            compare(ZUVDirectory.selectedContact, contactsFixture.entry("4_user"))
            // After a search Tab starts again at the first entry, Shift+Tab at the last.
            ZUVDirectory.searchText = "falk"
            tryVerify(() => entryNames(view.list).length === 1)
            compare(view.expandedId, "")
            Shell.globalSignals.tabPressed()
            compare(ZUVDirectory.selectedContact, contactsFixture.entry("8_contact"))
            ZUVDirectory.searchText = ""
            tryVerify(() => entryNames(view.list).length === 6)
            Shell.globalSignals.backtabPressed()
            compare(ZUVDirectory.selectedContact, contactsFixture.entry("8_contact"))
        }

        // A collapsed entry is drawn without a clip: everything it shows
        // must lie within its height.
        function test_collapsedEntryHoldsWhatItShows_data() {
            return [ { tag: "normal", compact: false }, { tag: "compact", compact: true } ]
        }

        function test_collapsedEntryHoldsWhatItShows(data) {
            shared.contactsCompactMode = data.compact
            const view = shownList()
            const outside = []
            function walk(entry, item) {
                for (let i = 0; i < item.children.length; ++i) {
                    const child = item.children[i]
                    if (!child.visible || child.width <= 0 || child.height <= 0)
                        continue
                    const top = child.mapToItem(entry, 0, 0).y
                    if (top < -0.5 || top + child.height > entry.height + 0.5)
                        outside.push(child.objectName || String(child))
                    walk(entry, child)
                }
            }
            for (let row = 0; row < view.list.count; ++row) {
                const entry = view.list.itemAtIndex(row)
                if (entry && findChild(entry, "entryName")) {
                    verify(!entry.clip)
                    walk(entry, entry)
                }
            }
            compare(outside, [])
        }

        function test_clickTogglesButKeepsTheSelection() {
            const view = shownList()
            const area = findChild(entryRow(view.list, "Cy Chen"), "entryArea")
            mouseClick(area)
            compare(ZUVDirectory.selectedContact, contactsFixture.entry("3_user"))
            verify(findChild(entryRow(view.list, "Cy Chen"), "favoriteButton").visible)
            mouseClick(area)
            compare(view.expandedId, "")
            compare(ZUVDirectory.selectedContact, contactsFixture.entry("3_user"))
        }

        // An entry's action bar is made by its first expanding; the picture
        // opens the entry's details either way.
        function test_actionBarMadeByFirstExpanding() {
            const view = shownList()
            compare(findChild(entryRow(view.list, "Finn Falk"), "favoriteButton"), null)
            mouseClick(findChild(entryRow(view.list, "Finn Falk"), "entryArea"))
            verify(findChild(entryRow(view.list, "Finn Falk"), "favoriteButton").visible)
            compare(findChild(entryRow(view.list, "Dora Dahl"), "favoriteButton"), null)
            mouseClick(findChild(entryRow(view.list, "Dora Dahl"), "entryAvatar"))
            compare(ZUVDirectory.selectedContact, contactsFixture.entry("7_contact"))
        }

        function test_favoriteToggleSendsTheRequest_data() {
            return [
                { tag: "user becomes favourite", name: "Bob Berg", request: "POST /user/2/favorite" },
                { tag: "favourite user leaves", name: "Eve Ek", request: "DELETE /user/4/favorite" },
                { tag: "contact becomes favourite", name: "Dora Dahl", request: "POST /contact/7/favorite" }
            ]
        }

        function test_favoriteToggleSendsTheRequest(data) {
            const view = shownList()
            mouseClick(findChild(entryRow(view.list, data.name), "entryArea"))
            // The row grows to show its action bar.
            tryCompare(entryRow(view.list, data.name), "height", 132)
            contactsFixture.clearRequests()
            mouseClick(findChild(entryRow(view.list, data.name), "favoriteButton"))
            tryVerify(() => actions().some(request => request.includes("/favorite")))
            compare(actions().filter(request => request.includes("/favorite")), [data.request])
        }

        function test_callingPlacesACall_data() {
            return [
                { tag: "user: extension", name: "Bob Berg", request: "POST /account/desk-1/call exten=12" },
                { tag: "contact: first number", name: "Dora Dahl", request: "POST /account/desk-1/call exten=004940123" }
            ]
        }

        function test_callingPlacesACall(data) {
            const view = shownList()
            const button = findChild(entryRow(view.list, data.name), "callButton")
            verify(button.visible && button.enabled)
            mouseClick(button, 10, button.height / 2)
            tryVerify(() => actions().length === 1)
            compare(actions(), [data.request])
        }

        function test_ownUserHasNoCallButton() {
            const view = shownList()
            const ownRow = entryRow(view.list, "Ada Lund")
            verify(!findChild(ownRow, "callButton").visible)
            mouseClick(findChild(ownRow, "entryArea"))
            verify(!findChild(entryRow(view.list, "Ada Lund"), "pickupButton").enabled)
            verify(!findChild(entryRow(view.list, "Ada Lund"), "chatButton").enabled)
        }

        function test_gridCellSelectsItsEntry() {
            const grid = gridView()
            let cell = null
            for (let row = 0; row < grid.list.count && !cell; ++row) {
                const item = grid.list.itemAtIndex(row)
                const second = item ? findChild(item, "secondCell") : null
                if (second && second.visible && second.contact === contactsFixture.entry("2_user"))
                    cell = second
            }
            verify(cell !== null)
            mouseClick(cell, 5, 5)
            compare(ZUVDirectory.selectedContact, contactsFixture.entry("2_user"))
            verify(grid.expandedId !== "")
        }

        // The shown button of that name in the grid's section headers, or null.
        function headerButton(list, name) {
            list.forceLayout()
            for (let row = 0; row < list.count; ++row) {
                const item = list.itemAtIndex(row)
                const button = item ? findChild(item, name) : null
                if (button && button.visible)
                    return button
            }
            return null
        }

        // The Users header filters departments, the Contacts header opens the
        // contact creator.
        function test_sectionButtonsAct() {
            navigationSpy.clear()
            const grid = gridView()
            const filter = headerButton(grid.list, "departmentFilter")
            verify(filter !== null)
            const support = shared.departments.qmlGetById("4")
            verify(support !== null)
            const shown = support.visible
            filter.clicked("4", 0, "Support")
            compare(support.visible, !shown)
            filter.clicked("4", 0, "Support")
            compare(support.visible, shown)

            // The loaded buttons are laid out once their shown state arrives.
            const add = headerButton(grid.list, "addContactButton")
            tryVerify(() => add.parent.width > 0 && add.mapToItem(grid, 0, 0).x > grid.width / 2)
            waitForRendering(grid)
            mouseClick(add)
            tryCompare(navigationSpy, "count", 1)
            compare(navigationSpy.signalArguments[0][0], "contactCreator")
            compare(navigationSpy.signalArguments[0][1], { initNumber: "" })
        }

        function pickerRow(picker, listId) {
            const rows = findChild(picker.contentItem, "memberRows")
            for (let row = 0; row < rows.count; ++row) {
                const item = rows.model.qmlGetByIndex(row)
                if (item.header === "" && item.departmentName === "" && item.contact === contactsFixture.entry(listId)) {
                    // The picker scrolls after five entries.
                    rows.positionViewAtIndex(row, ListView.Contain)
                    rows.forceLayout()
                    return rows.itemAtIndex(row)
                }
            }
            return null
        }

        function openPicker() {
            contactsFixture.setPickerMembers(["3_user"])
            const picker = createTemporaryObject(pickerComponent, cases)
            picker.open()
            tryCompare(picker, "opened", true)
            return picker
        }

        function test_pickerReturnsTheChosenMembers() {
            const picker = openPicker()
            verify(!findChild(pickerRow(picker, "3_user"), "tickBox").visible)
            compare(findChild(pickerRow(picker, "3_user"), "memberButton").tip, "Remove member")
            mouseClick(findChild(pickerRow(picker, "2_user"), "tickBox"))
            mouseClick(findChild(pickerRow(picker, "4_user"), "tickBox"))
            mouseClick(findChild(pickerRow(picker, "4_user"), "tickBox"))
            mouseClick(findChild(pickerRow(picker, "4_user"), "tickBox"))
            compare(picker.usersToAdd.map(user => user.userName), ["Bob Berg", "Eve Ek"])
            mouseClick(findChild(picker.contentItem, "addTickedButton"))
            compare(joinMembersSpy.count, 1)
            compare(joinMembersSpy.signalArguments[0][0], ["2_user", "4_user"])
            compare(picker.usersToAdd, [])
            tryCompare(picker, "visible", false)
        }

        function test_pickerByKeyboard() {
            const picker = openPicker()
            const search = findChild(picker.contentItem, "pickerSearch")
            tryCompare(search, "activeFocus", true)
            for (const key of "berg")
                keyClick(key)
            tryVerify(() => pickerRow(picker, "4_user") === null)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Return)
            compare(picker.usersToAdd.map(user => user.userId), ["2_user"])
            keyClick(Qt.Key_Return, Qt.ControlModifier)
            compare(joinMembersSpy.count, 1)
            compare(joinMembersSpy.signalArguments[0][0], ["2_user"])
            tryCompare(picker, "visible", false)
        }

        function test_pickerAddsOneMember() {
            const picker = openPicker()
            mouseClick(findChild(pickerRow(picker, "1_user"), "memberButton"))
            compare(joinMemberSpy.count, 1)
            compare(joinMemberSpy.signalArguments[0][0], "1_user")
            compare(joinMembersSpy.count, 0)
            tryCompare(picker, "visible", false)
        }

        function test_formAddsOnlyValidNumbers() {
            const form = createTemporaryObject(formComponent, cases)
            const card = findChild(form, "numbersCard")
            const line = findChild(card, "newFieldValue")
            const add = findChild(card, "addFieldButton")
            verify(!add.enabled)
            line.text = "call me"
            verify(!add.enabled)
            line.text = "+4930123"
            verify(add.enabled)
            mouseClick(add)
            compare(ZUVDirectory.contactCreatorManager.numbers.count, 1)
            compare(line.text, "")
            verify(!findChild(form, "saveButton").enabled)
        }

        function test_formKeepsItsInputUntilTheSaveIsStored() {
            contactsFixture.setReply("POST /contact", 422, { message: "refused" })
            const form = createTemporaryObject(formComponent, cases, { initNumber: "+46701234567" })
            const closed = createTemporaryObject(spyComponent, cases, { target: form, signalName: "close" })
            tryCompare(findChild(form, "nameLine"), "activeFocus", true)
            for (const key of "Sales")
                keyClick(key)
            const save = findChild(form, "saveButton")
            mouseClick(save)
            tryVerify(() => findChild(form, "saveError").text !== "")
            compare(findChild(form, "nameLine").text, "Sales")
            compare(ZUVDirectory.contactCreatorManager.numbers.count, 1)
            compare(closed.count, 0)
            verify(save.enabled)

            contactsFixture.setReply("POST /contact", 200, { id: 77 })
            contactsFixture.setReply("GET /contact/77", 200, { id: 77, name: "Sales", fields: [] })
            mouseClick(save)
            tryCompare(closed, "count", 1)
            compare(findChild(form, "nameLine").text, "")
            compare(ZUVDirectory.contactCreatorManager.numbers.count, 0)
            verify(contactsFixture.entry("77_contact") !== null)
        }

        // A number and an e-mail typed but not added with "+" are saved, and
        // the new contact is shown rather than the one selected before.
        function test_formSavesWhatItsLinesHold() {
            ZUVDirectory.selectedContact = contactsFixture.entry("2_user")
            contactsFixture.setReply("POST /contact", 200, { id: 78 })
            contactsFixture.setReply("GET /contact/78", 200, {
                id: 78, name: "Desk",
                fields: [{ id: "1", type: "home", field: "+4930555" }, { id: "2", type: "email", field: "desk@example.com" }]
            })
            const form = createTemporaryObject(formComponent, cases)
            const closed = createTemporaryObject(spyComponent, cases, { target: form, signalName: "close" })
            findChild(form, "nameLine").text = "Desk"
            findChild(findChild(form, "numbersCard"), "newFieldValue").text = "+4930555"
            findChild(findChild(form, "emailsCard"), "newFieldValue").text = "desk@example.com"
            mouseClick(findChild(form, "saveButton"))
            tryCompare(closed, "count", 1)
            const posted = contactsFixture.requests.filter(request => request.startsWith("POST /contact "))
            compare(posted.length, 1)
            verify(posted[0].includes("fields[0][type]=home&fields[0][field]=%2B4930555"), posted[0])
            verify(posted[0].includes("fields[1][type]=email&fields[1][field]=desk%40example.com"), posted[0])
            compare(ZUVDirectory.selectedContact, contactsFixture.entry("78_contact"))
        }

        function test_formRefusesALineItCannotAdd_data() {
            return [{ tag: "number", card: "numbersCard", text: "call me" },
                    { tag: "email", card: "emailsCard", text: "desk@" }]
        }

        // Save says what it would drop and sends nothing; the line keeps it.
        function test_formRefusesALineItCannotAdd(data) {
            const form = createTemporaryObject(formComponent, cases)
            const closed = createTemporaryObject(spyComponent, cases, { target: form, signalName: "close" })
            findChild(form, "nameLine").text = "Desk"
            const line = findChild(findChild(form, data.card), "newFieldValue")
            line.text = data.text
            mouseClick(findChild(form, "saveButton"))
            verify(findChild(form, "saveError").text.includes(data.text), findChild(form, "saveError").text)
            compare(line.text, data.text)
            compare(closed.count, 0)
            // A save under way sets busy at once.
            verify(!ZUVDirectory.contactCreatorManager.busy)
        }

        // Pictures of the views for a look (ZUV_SCREENSHOT_DIR): contacts-<view>-<style>.png.
        function test_views_data() {
            const rows = []
            for (const view of ["list", "grid", "slim", "form"])
                for (const style of ["light", "dark"])
                    rows.push({ tag: view + "-" + style, view: view, style: style })
            return rows
        }

        function test_views(data) {
            ZUVShell.setStyle(data.style === "dark" ? 1 : 0)
            let view = null
            if (data.view === "list") {
                view = shownList()
                mouseClick(findChild(entryRow(view.list, "Bob Berg"), "entryArea"))
            } else if (data.view === "form") {
                view = createTemporaryObject(formComponent, cases, { initNumber: "+46701234567" })
            } else {
                showGrid(true, data.view === "slim")
                view = createTemporaryObject(gridComponent, cases)
            }
            verify(view !== null)
            waitForRendering(view)
            if (galleryScreenshotDir === "")
                return
            grabImage(view).save(galleryScreenshotDir + "/contacts-" + data.tag + ".png")
        }
    }
}
