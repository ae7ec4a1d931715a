import QtQuick
import QtTest
import Styles
import zuv.integrations
import Modules as Modules
import ModuleSpecificComponents.Integrations as Integrations
import zuv.shell
import zuv.objects
import zuv.settings

// The integration views over the program's registry and the signed-in
// account's sections: the list's rows while the platform's records load,
// the one-connector-on switch, the status icons, what a row opens, the
// helpdesk pages' Save rule and writes, and a platform-kept page's refused
// save.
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

    Component { id: listComponent; Integrations.IntegrationsList { width: 600; height: 700 } }
    Component { id: zendeskComponent; Integrations.ZendeskIntegrationDetails { listRow: 0; width: 600; height: 700 } }
    Component { id: supportpalComponent; Integrations.SupportpalIntegrationDetails { listRow: 2; width: 600; height: 700 } }
    Component { id: limeComponent; Integrations.LimeIntegrationDetails { listRow: 7; width: 600; height: 700 } }
    Component { id: detailsComponent; Modules.IntegrationDetails { width: 600; height: 700 } }
    Component { id: closeSpy; SignalSpy { signalName: "close" } }
    Component { id: signInPanelComponent; Integrations.DeviceSignInPanel { width: 600 } }
    TextInput { id: pasteProbe; visible: false }

    TestCase {
        id: testCase
        name: "Integrations"
        when: windowShown

        readonly property ZUVUserRecord shared: ZUVSettings.selectedUserShared
        readonly property var sections: ["zendeskIntegration", "salesforceIntegration", "supportpalIntegration",
                                         "freshdeskIntegration", "hubspotIntegration", "pipedriveIntegration",
                                         "dynamics365Integration", "limeIntegration"]

        function rows(list) {
            list.listView.forceLayout()
            const made = []
            for (let i = 0; i < 8; ++i)
                made.push(list.listView.itemAtIndex(i))
            return made
        }

        // Types as the user does, over what the field shows.
        function typeInto(page, key, text) {
            const edit = findChild(findChild(page, key), "edit")
            edit.forceActiveFocus()
            edit.selectAll()
            keyClick(Qt.Key_Delete)
            for (const character of text)
                keyClick(character)
            compare(edit.text, text)
        }

        property bool animations: false

        function init() {
            animations = shared.enableAnimations
            shared.enableAnimations = false
            navigationSpy.clear()
        }

        function cleanup() {
            messageBox.close()
            for (const name of sections)
                shared[name].enabled = false
            for (const name of ["zendeskIntegration", "supportpalIntegration"]) {
                shared[name].domain = ""
                shared[name].token = ""
            }
            shared.zendeskIntegration.email = ""
            shared.limeIntegration.domain = ""
            shared.limeIntegration.token = ""
            shared.zendeskIntegration.phoneDevicesIds = []
            shared.zendeskIntegration.triggerOnHangupCall = false
            automationsFixture.clear()
            shared.supportpalIntegration.countryCode = ""
            ZUVIntegrations.blocked = true
            shared.enableAnimations = animations
        }

        // The eight rows in the registry's order; none can be used before the
        // platform's records are in.
        function test_rowsWaitForRecords() {
            const list = createTemporaryObject(listComponent, cases)
            const made = rows(list)
            compare(made.map(row => findChild(row, "nameText").text),
                    ["Zendesk", "Salesforce", "Supportpal", "Freshdesk", "Hubspot", "Pipedrive", "Dynamics 365", "Lime"])
            compare(made.map(row => row.height), [60, 60, 60, 60, 60, 60, 60, 60])
            verify(made.every(row => !row.enabled))
            ZUVIntegrations.blocked = false
            verify(made.every(row => row.enabled))
            mouseClick(made[3], 100, 30)
            tryCompare(navigationSpy, "count", 1)
            compare(navigationSpy.signalArguments[0][0], "integrationDetails")
            compare(navigationSpy.signalArguments[0][1], { selectedIntegrationIndex: 3 })
            ZUVIntegrations.blocked = true
            mouseClick(made[3], 100, 30)
            wait(0)
            compare(navigationSpy.count, 1)
        }

        // The platform's records could not be loaded (here: no platform to
        // reach): the list says so and stays usable.
        function test_loadFailedSaysSo() {
            const list = createTemporaryObject(listComponent, cases)
            ZUVIntegrations.init()
            tryVerify(() => ZUVIntegrations.loadFailed)
            verify(findChild(list, "loadFailedText").visible)
            verify(rows(list).every(row => row.enabled))
        }

        // Switching one connector on switches every other one off; off
        // leaves the others as they are. The platform-kept ones switch only
        // once the platform knows their record.
        function test_oneConnectorOn() {
            ZUVIntegrations.blocked = false
            shared.supportpalIntegration.enabled = true
            shared.pipedriveIntegration.enabled = true
            const list = createTemporaryObject(listComponent, cases)
            const made = rows(list)
            const toggle = findChild(made[0], "toggle")
            mouseClick(toggle)
            compare(sections.map(name => shared[name].enabled), [true, false, false, false, false, false, false, false])
            verify(made.every((row, i) => findChild(row, "toggle").checked === (i === 0)))
            mouseClick(toggle)
            verify(!shared.zendeskIntegration.enabled)
            verify(!toggle.checked)
            // The switch follows the section again after its click.
            shared.zendeskIntegration.enabled = true
            verify(toggle.checked)
            verify(shared.limeIntegration.isNew && shared.dynamics365Integration.isNew)
            verify(!findChild(made[6], "toggle").enabled)
            verify(!findChild(made[7], "toggle").enabled)
        }

        function test_statusIcon_data() {
            return [
                { tag: "succeeded", status: ZUVIntegrations.ProbeSucceeded, icon: "done.svg",
                  color: CurrentStyle.object.basics.successColor },
                { tag: "failed", status: ZUVIntegrations.ProbeFailed, icon: "close.svg",
                  color: CurrentStyle.object.basics.errorColor },
                { tag: "nothing tried", status: ZUVIntegrations.NoStatus, icon: "", color: undefined }
            ]
        }

        // A probe's answer shows on its own row only.
        function test_statusIcon(data) {
            const list = createTemporaryObject(listComponent, cases)
            const made = rows(list)
            ZUVIntegrations.probed(1, ZUVIntegrations.ProbeSucceeded)
            ZUVIntegrations.probed(4, data.status)
            const icon = findChild(made[4], "statusIcon")
            compare(icon.visible, data.icon !== "")
            verify(data.icon === "" ? icon.source === "" : icon.source.endsWith("/" + data.icon))
            if (data.color !== undefined)
                compare(icon.color, data.color)
            verify(findChild(made[1], "statusIcon").visible)
            verify(!findChild(made[2], "statusIcon").visible)
        }

        function test_helpdeskSaveRule_data() {
            return [
                { tag: "all empty (clears them)", page: zendeskComponent, texts: { email: "", domain: "", token: "" },
                  canSave: true },
                { tag: "zendesk complete", page: zendeskComponent,
                  texts: { email: "agent@example.com", domain: "acme.example.invalid", token: "t" }, canSave: true },
                { tag: "zendesk bad e-mail", page: zendeskComponent,
                  texts: { email: "agent@", domain: "acme.example.invalid", token: "t" }, canSave: false },
                { tag: "zendesk bad domain", page: zendeskComponent,
                  texts: { email: "agent@example.com", domain: "acme", token: "t" }, canSave: false,
                  domainRefused: true },
                { tag: "zendesk no token", page: zendeskComponent,
                  texts: { email: "agent@example.com", domain: "acme.example.invalid", token: "" }, canSave: false },
                { tag: "supportpal complete", page: supportpalComponent,
                  texts: { domain: "help.example.invalid", token: "t", countryCode: "+46" }, canSave: true },
                { tag: "supportpal no country code", page: supportpalComponent,
                  texts: { domain: "help.example.invalid", token: "t", countryCode: "" }, canSave: false,
                  missing: "Country code" },
                { tag: "supportpal localhost", page: supportpalComponent,
                  texts: { domain: "localhost", token: "t", countryCode: "+46" }, canSave: true },
                { tag: "supportpal address and port", page: supportpalComponent,
                  texts: { domain: "127.0.0.1:8443", token: "t", countryCode: "+46" }, canSave: true },
                { tag: "supportpal https and port", page: supportpalComponent,
                  texts: { domain: "https://help.example.invalid:8443", token: "t", countryCode: "+46" },
                  canSave: true },
                { tag: "supportpal http to this machine", page: supportpalComponent,
                  texts: { domain: "http://localhost:8080", token: "t", countryCode: "+46" }, canSave: true },
                { tag: "supportpal http elsewhere", page: supportpalComponent,
                  texts: { domain: "http://help.example.invalid", token: "t", countryCode: "+46" }, canSave: false,
                  domainRefused: true },
                { tag: "supportpal with a path", page: supportpalComponent,
                  texts: { domain: "help.example.invalid/admin", token: "t", countryCode: "+46" }, canSave: false,
                  domainRefused: true },
                { tag: "supportpal port out of range", page: supportpalComponent,
                  texts: { domain: "help.example.invalid:70000", token: "t", countryCode: "+46" }, canSave: false,
                  domainRefused: true }
            ]
        }

        // Save is open with every credential acceptable or with none; a
        // refused Save writes nothing, an open one writes and closes. A host
        // may have a port and a scheme; a refused domain says why under it.
        function test_helpdeskSaveRule(data) {
            const page = createTemporaryObject(data.page, cases)
            const closed = createTemporaryObject(closeSpy, cases, { target: page })
            for (const key in data.texts)
                typeInto(page, key, data.texts[key])
            compare(page.canSave, data.canSave)
            const problem = findChild(findChild(page, "domain"), "problem")
            compare(problem.visible, data.domainRefused ?? false)
            compare(problem.text !== "", data.domainRefused ?? false)
            // A field left empty among filled ones is named as what Save needs.
            const missing = findChild(page, "missingFields")
            const empties = Object.keys(data.texts).filter(key => data.texts[key] === "")
            compare(missing.visible, empties.length > 0 && empties.length < Object.keys(data.texts).length)
            if (data.missing)
                verify(missing.text.includes(data.missing), missing.text)
            page.save()
            compare(closed.count, data.canSave ? 1 : 0)
            const section = shared[page.sectionName]
            for (const key in data.texts) {
                if (key !== "token")
                    compare(section[key], data.canSave ? data.texts[key] : "", key)
            }
        }

        // A waiting device sign-in shows its code and page, whose address
        // the button copies; no sign-in, no panel (as in the list now).
        function test_deviceSignInPanel() {
            const page = "https://login.example.invalid/setup/connect?user_code=WXYZ-1234"
            const panel = createTemporaryObject(signInPanelComponent, cases, { userCode: "WXYZ-1234", page: page })
            verify(panel.visible)
            compare(findChild(panel, "userCode").text, "WXYZ-1234")
            compare(findChild(panel, "verificationPage").text, page)
            mouseClick(findChild(panel, "copyButton"))
            pasteProbe.clear()
            pasteProbe.paste()
            compare(pasteProbe.text, page)
            panel.userCode = ""
            verify(!panel.visible)
            const list = createTemporaryObject(listComponent, cases)
            verify(!findChild(list, "deviceSignInPanel").visible)
        }

        // The events and the devices ticked are the page's until Save; the
        // device list keeps no id twice.
        function test_triggersAndDevicesWritten() {
            automationsFixture.addPhoneDevice("desk-1", "Desk phone")
            automationsFixture.addPhoneDevice("soft-1", "Softphone")
            shared.zendeskIntegration.phoneDevicesIds = ["desk-1"]
            shared.zendeskIntegration.triggerOnHangupCall = false
            const page = createTemporaryObject(zendeskComponent, cases)
            const desk = findChild(page, "phoneDevice_desk-1")
            const soft = findChild(page, "phoneDevice_soft-1")
            verify(desk.checked && !soft.checked)
            mouseClick(desk, 4, desk.height / 2)
            mouseClick(soft, 4, soft.height / 2)
            mouseClick(findChild(page, "triggerOnHangupCall"), 4, 8)
            verify(!desk.checked && soft.checked)
            compare(shared.zendeskIntegration.phoneDevicesIds, ["desk-1"])
            verify(!shared.zendeskIntegration.triggerOnHangupCall)
            page.save()
            compare(shared.zendeskIntegration.phoneDevicesIds, ["soft-1"])
            verify(shared.zendeskIntegration.triggerOnHangupCall)
            // Shown again, the page shows the section.
            mouseClick(desk, 4, desk.height / 2)
            page.visible = false
            page.visible = true
            verify(!desk.checked && soft.checked)
        }

        // Back drops what was typed; the page shows the section again.
        function test_backDropsInput() {
            shared.zendeskIntegration.email = "agent@example.com"
            const page = createTemporaryObject(zendeskComponent, cases)
            const closed = createTemporaryObject(closeSpy, cases, { target: page })
            typeInto(page, "email", "other@example.com")
            page.back()
            compare(closed.count, 1)
            compare(shared.zendeskIntegration.email, "agent@example.com")
            compare(findChild(findChild(page, "email"), "edit").text, "agent@example.com")
        }

        // The platform refuses the save (here: no platform to reach): the user
        // is told and the page stays open.
        function test_platformSaveRefused() {
            const page = createTemporaryObject(limeComponent, cases)
            const closed = createTemporaryObject(closeSpy, cases, { target: page })
            verify(!page.canSave)
            typeInto(page, "token", "secret")
            verify(!page.canSave)
            typeInto(page, "domain", "acme.example.invalid")
            verify(page.canSave)
            page.save()
            tryVerify(() => messageBox.visible)
            compare(messageBox.title, "Error")
            compare(closed.count, 0)
            compare(shared.limeIntegration.domain, "acme.example.invalid")
        }

        // The module shows the page of the index it was opened with, and its
        // back button leaves through the page.
        function test_detailsPages_data() {
            return [
                { tag: "zendesk", index: 0, page: "zendeskIntegrationDetails" },
                { tag: "salesforce", index: 1, page: "salesforceIntegrationDetails" },
                { tag: "supportpal", index: 2, page: "supportpalIntegrationDetails" },
                { tag: "freshdesk", index: 3, page: "freshdeskIntegrationDetails" },
                { tag: "hubspot", index: 4, page: "hubspotIntegrationDetails" },
                { tag: "pipedrive", index: 5, page: "pipedriveIntegrationDetails" },
                { tag: "dynamics 365", index: 6, page: "dynamics365Details" },
                { tag: "lime", index: 7, page: "limeIntegrationDetails" },
                { tag: "no such index", index: 8, page: "" }
            ]
        }

        // Credentials the account holds already make a page loaded by the
        // module ready to save.
        function test_storedCredentialsSave() {
            shared.limeIntegration.domain = "acme.example.invalid"
            shared.limeIntegration.token = "secret"
            const module = createTemporaryObject(detailsComponent, cases, { selectedIntegrationIndex: 7 })
            tryVerify(() => module.page !== null)
            tryVerify(() => module.page.canSave)
            verify(findChild(module, "saveButton").enabled)
        }

        function test_detailsPages(data) {
            const module = createTemporaryObject(detailsComponent, cases, { selectedIntegrationIndex: data.index })
            compare(module.title, "Integration details")
            const closed = createTemporaryObject(closeSpy, cases, { target: module })
            if (data.page === "") {
                wait(0)
                compare(module.page, null)
                return
            }
            tryVerify(() => module.page !== null)
            compare(module.page.objectName, data.page)
            compare(module.page.listRow, data.index)
            mouseClick(findChild(module, "backButton"))
            compare(closed.count, 1)
        }
    }
}
