import QtQuick
import QtTest
import Styles
import zuv.routing
import Modules as Modules
import ModuleSpecificComponents.Automations as Automations
import zuv.shell
import zuv.objects
import zuv.settings

// The automation views over the program's editor and the signed-in
// account's local list: the tabs of the host module, the rows and their
// action texts, removal from the list after the question, what a row and
// the add button open, the editor's fields per action, input written
// through to the selection only, the save and remove round trips, and the
// phone device choices.
Item {
    id: cases

    anchors.fill: parent

    Rectangle {
        anchors.fill: parent
        color: CurrentStyle.object.module.backgroundColor1
    }

    SignalSpy {
        id: navigationSpy
        target: ZUVShell
        signalName: "moduleNavigationRequested"
    }

    Component { id: hostComponent; Modules.AutomationsAndIntegrations { width: 600; height: 700 } }
    Component { id: listComponent; Automations.AutomationsList { width: 600; height: 700 } }
    Component { id: editorComponent; Modules.AutomationDetails { width: 600; height: 700 } }

    TestCase {
        id: testCase
        name: "Automations"
        when: windowShown

        readonly property var manager: ZUVRouting.automationsManager
        readonly property ZUVList rows: ZUVSettings.selectedUserLocal.automations
        readonly property ZUVUserRecord shared: ZUVSettings.selectedUserShared
        property bool animations: false

        // Saves a new automation through the editor's manager.
        function addAutomation(name, actionType) {
            manager.qmlCreateAutomation()
            manager.selectedAutomation.name = name
            manager.selectedAutomation.actionType = actionType
            manager.qmlSaveSelectedAutomation()
            return manager.selectedAutomation
        }

        function editor(edit) {
            const page = createTemporaryObject(editorComponent, cases, { edit: edit })
            verify(page)
            return page
        }

        function showItem(page, item) {
            const flickable = findChild(page, "editorScroll").contentItem
            flickable.contentY = Math.max(0, Math.min(item.mapToItem(flickable.contentItem, 0, 0).y,
                                                      flickable.contentHeight - flickable.height))
        }

        function click(page, name) {
            const item = findChild(page, name)
            verify(item, name)
            showItem(page, item)
            mouseClick(item, 8, item.height / 2)
            return item
        }

        function type(page, name, text) {
            const field = click(page, name)
            verify(field.activeFocus, name)
            keyClick(Qt.Key_End)
            for (const character of text)
                keyClick(character)
            return field
        }

        function chooseAction(page, index) {
            click(page, "actionChoice")
            tryCompare(globalListPopup, "opened", true)
            const list = findChild(globalListPopup.contentItem, "popupRows")
            list.forceLayout()
            mouseClick(list.itemAtIndex(index), 5, 5)
            tryCompare(globalListPopup, "opened", false)
        }

        function rowItem(list, index) {
            list.listView.forceLayout()
            return list.listView.itemAtIndex(index)
        }

        function init() {
            failOnWarning(/.?/)
            animations = shared.enableAnimations
            shared.enableAnimations = false
            navigationSpy.clear()
        }

        function cleanup() {
            messageBox.close()
            globalListPopup.close()
            while (rows.count > 0)
                manager.qmlRemoveAutomation(0)
            automationsFixture.clear()
            ZUVShell.currentSubmoduleObjectName = ""
            shared.enableAnimations = animations
        }

        function test_tabFollowsSubmodule_data() {
            return [
                { tag: "integrations", submodule: "integrations", tab: 0, page: "integrations" },
                { tag: "automations", submodule: "automations", tab: 1, page: "automations" },
                { tag: "another name", submodule: "generalPreferences", tab: 0, page: "integrations" }
            ]
        }

        // The sub-module name picks the tab and the page shown names the
        // sub-module.
        function test_tabFollowsSubmodule(data) {
            ZUVShell.currentSubmoduleObjectName = data.submodule
            const module = createTemporaryObject(hostComponent, cases)
            tryVerify(() => module.pageItem !== null)
            compare(module.title, "Automations and integrations")
            compare(module.currentTab, data.tab)
            compare(module.pageItem.objectName, data.page)
            compare(ZUVShell.currentSubmoduleObjectName, data.page)
            compare(findChild(module.pageItem, "integrationsListView") !== null, data.page === "integrations")
            const other = data.page === "integrations" ? "automations" : "integrations"
            ZUVShell.currentSubmoduleObjectName = other
            tryVerify(() => module.pageItem !== null && module.pageItem.objectName === other)
            compare(ZUVShell.currentSubmoduleObjectName, other)
            // A click on a tab names its page too.
            const tab = findChild(module, data.page === "integrations" ? "integrationsTab" : "automationsTab")
            waitForRendering(module)
            mouseClick(tab)
            tryCompare(ZUVShell, "currentSubmoduleObjectName", data.page)
        }

        // Each row names its automation and its action, whatever the number.
        function test_rowsAndActionTexts() {
            const actions = [[0, "Open Application"], [1, "Open Web page"], [2, "Copy to clipboard"],
                             [7, "Unknown"], [-1, "Unknown"]]
            for (const [type, text] of actions)
                addAutomation("rule " + type, type)
            const list = createTemporaryObject(listComponent, cases)
            compare(list.objectName, "automations")
            compare(list.listView.count, actions.length)
            for (let index = 0; index < actions.length; ++index) {
                const row = rowItem(list, index)
                compare(row.height, 60)
                compare(findChild(row, "nameText").text, "rule " + actions[index][0])
                compare(findChild(row, "actionText").text, actions[index][1])
            }
        }

        // The row's round button asks first; only OK removes that row.
        function test_removeRowAfterQuestion_data() {
            return [{ tag: "ok", ok: true, left: ["first", "third"] },
                    { tag: "cancel", ok: false, left: ["first", "second", "third"] }]
        }

        function test_removeRowAfterQuestion(data) {
            for (const name of ["first", "second", "third"])
                addAutomation(name, 0)
            const list = createTemporaryObject(listComponent, cases)
            mouseClick(findChild(rowItem(list, 1), "removeButton"))
            verify(messageBox.visible)
            compare(messageBox.title, "Information")
            messageBox.__answer(data.ok)
            const left = []
            for (let index = 0; index < rows.count; ++index)
                left.push(rows.qmlGetByIndex(index).name)
            compare(left, data.left)
        }

        // A row opens a copy of its automation in the editor, where it can be
        // removed; the add button opens a new one, which only Save stores.
        function test_listOpensEditor() {
            addAutomation("first", 0)
            const second = addAutomation("second", 2)
            const list = createTemporaryObject(listComponent, cases)
            mouseClick(rowItem(list, 1))
            tryCompare(navigationSpy, "count", 1)
            compare(navigationSpy.signalArguments[0][0], "automationDetails")
            compare(navigationSpy.signalArguments[0][1], { edit: true })
            compare(manager.selectedAutomation.id, second.id)
            verify(manager.selectedAutomation !== rows.qmlGetByIndex(1))

            mouseClick(list.addButton)
            tryCompare(navigationSpy, "count", 2)
            compare(navigationSpy.signalArguments[1][1], { edit: false })
            compare(manager.selectedAutomation.name, "")
            compare(rows.findIndex(manager.selectedAutomation.id), -1)
        }

        function test_fieldsPerAction_data() {
            return [
                { tag: "open application", index: 0, target: true, args: true, template: false },
                { tag: "open web page", index: 1, target: true, args: false, template: false },
                { tag: "copy to clipboard", index: 2, target: false, args: false, template: true }
            ]
        }

        // The chosen action decides which texts are asked for; a new
        // automation's template is the caller's number.
        function test_fieldsPerAction(data) {
            manager.qmlCreateAutomation()
            const page = editor(false)
            compare(page.title, "Automation details")
            chooseAction(page, data.index)
            compare(manager.selectedAutomation.actionType, data.index)
            compare(findChild(page, "actionTarget").visible, data.target)
            compare(findChild(page, "actionTargetArgs").visible, data.args)
            const template = findChild(page, "clipboardContentTemplate")
            compare(template.visible, data.template)
            compare(template.text, "$(REMOTE_NUMBER)")
        }

        // Input goes to the selected copy only; Save writes it into the row
        // with the same id and closes, and the list does not grow.
        function test_editAndSave() {
            addAutomation("first", 0)
            addAutomation("second", 0)
            manager.qmlEditAutomation(1)
            const page = editor(true)
            compare(page.title, "Automation editor")
            const closed = createTemporaryObject(signalSpyComponent, cases, { target: page, signalName: "close" })
            type(page, "name", " renamed")
            type(page, "actionTarget", "/usr/bin/crm")
            type(page, "actionTargetArgs", "--number $(REMOTE_NUMBER)")
            click(page, "triggerOnIncomingCallAnswer")
            click(page, "triggerOnHangupCall")
            compare(manager.selectedAutomation.name, "second renamed")
            compare(rows.qmlGetByIndex(1).name, "second", "nothing stored before Save")

            mouseClick(findChild(page, "saveButton"))
            compare(closed.count, 1)
            compare(rows.count, 2)
            const stored = rows.qmlGetByIndex(1)
            compare(stored.name, "second renamed")
            compare(stored.actionTarget, "/usr/bin/crm")
            compare(stored.actionTargetArgs, "--number $(REMOTE_NUMBER)")
            verify(stored.triggerOnIncomingCallAnswer && stored.triggerOnHangupCall)
            verify(!stored.triggerOnIncomingCall && !stored.triggerOnOutgoingCall)
            compare(rows.qmlGetByIndex(0).name, "first")
        }

        // Back leaves the stored automation as it was.
        function test_backWithoutSave() {
            addAutomation("kept", 0)
            manager.qmlEditAutomation(0)
            const page = editor(true)
            type(page, "name", " changed")
            click(page, "triggerOnIncomingCall")
            page.close("", {})
            compare(rows.qmlGetByIndex(0).name, "kept")
            verify(!rows.qmlGetByIndex(0).triggerOnIncomingCall)
        }

        // A new automation is stored by Save; opened again from its row it
        // can be removed after the question.
        function test_createThenRemoveRoundTrip() {
            manager.qmlCreateAutomation()
            let page = editor(false)
            verify(!findChild(page, "removeButton").visible)
            type(page, "name", "Copy number")
            chooseAction(page, 2)
            mouseClick(findChild(page, "saveButton"))
            compare(rows.count, 1)
            compare(rows.qmlGetByIndex(0).name, "Copy number")
            compare(rows.qmlGetByIndex(0).actionType, 2)
            page.destroy()

            const list = createTemporaryObject(listComponent, cases)
            mouseClick(rowItem(list, 0))
            tryCompare(navigationSpy, "count", 1)
            page = editor(navigationSpy.signalArguments[0][1].edit)
            const removeButton = findChild(page, "removeButton")
            verify(removeButton.visible)
            const closed = createTemporaryObject(signalSpyComponent, cases, { target: page, signalName: "close" })
            mouseClick(removeButton)
            verify(messageBox.visible)
            compare(messageBox.title, "Information")
            messageBox.__answer(false)
            compare(rows.count, 1)
            compare(closed.count, 0)
            mouseClick(removeButton)
            messageBox.__answer(true)
            compare(rows.count, 0)
            compare(closed.count, 1)
        }

        // One check box per phone device, labelled with it; ticking adds its
        // id to the selected automation, unticking takes it away.
        function test_phoneDeviceChoices() {
            automationsFixture.addPhoneDevice("desk-1", "Desk phone")
            automationsFixture.addPhoneDevice("soft-1", "Softphone")
            manager.qmlCreateAutomation()
            manager.selectedAutomation.addPhoneDeviceId("soft-1")
            const page = editor(false)
            const desk = findChild(page, "phoneDevice_desk-1")
            const soft = findChild(page, "phoneDevice_soft-1")
            compare(desk.text, "Desk phone")
            verify(!desk.checked)
            verify(soft.checked)
            click(page, "phoneDevice_desk-1")
            compare(manager.selectedAutomation.phoneDevicesIds, ["soft-1", "desk-1"])
            click(page, "phoneDevice_soft-1")
            compare(manager.selectedAutomation.phoneDevicesIds, ["desk-1"])
            verify(!soft.checked)
            // Another selection shows its own devices.
            manager.qmlCreateAutomation()
            verify(!desk.checked && !soft.checked)
            click(page, "triggerOnAllPhoneDevices")
            verify(manager.selectedAutomation.triggerOnAllPhoneDevices)
        }
    }

    Component {
        id: signalSpyComponent
        SignalSpy {}
    }
}
