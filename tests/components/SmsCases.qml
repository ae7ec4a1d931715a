import QtQuick
import QtTest
import Styles
import Modules as Modules
import ModuleSpecificComponents.Dashboard as Dashboard
import ModuleSpecificComponents.Sms as Sms
import zuv.objects
import zuv.settings

// The SMS view and the templates popup over the managers of smsFixture,
// whose requests go to the chat fixture's recording platform: the counter,
// when Send may act, what a refused and an accepted send leave in the
// editor, templates from the drop-down and from the popup, and the
// navigation's recipients.
Item {
    id: cases

    anchors.fill: parent

    Rectangle {
        anchors.fill: parent
        color: CurrentStyle.object.module.backgroundColor1
    }

    Sms.MessageTemplatesPopup {
        id: casePopup
        manager: smsFixture.messageTemplates
    }

    Component {
        id: smsComponent

        Modules.Sms {
            width: 600
            height: 700
            manager: smsFixture.sms
            templatesManager: smsFixture.messageTemplates
            templatesPopup: casePopup
        }
    }

    Dashboard.ModuleTable { id: moduleTable }

    TestCase {
        id: testCase
        name: "Sms"
        when: windowShown

        readonly property ZUVUserRecord shared: ZUVSettings.selectedUserShared
        property bool animations: false

        // An SMS page with its editor open and filled.
        function editorWith(sender, recipients, message) {
            const page = createTemporaryObject(smsComponent, cases, { editorExpanded: true })
            verify(page)
            const editor = page.editor
            editor.senderField.displayText = sender
            editor.recipientsField.text = recipients
            editor.messageField.text = message
            return page
        }

        function init() {
            failOnWarning(/.?/)
            animations = shared.enableAnimations
            shared.enableAnimations = false
            chatsFixture.clear()
        }

        function cleanup() {
            casePopup.close()
            messageBox.close()
            globalListPopup.close()
            smsFixture.clear()
            chatsFixture.clear()
            shared.enableAnimations = animations
        }

        function test_counter_data() {
            return [
                { tag: "empty", text: "", shown: "" },
                { tag: "ascii", text: "Hello", shown: "5 chars, 1 SMS" },
                { tag: "euro", text: "5 €", shown: "4 chars, 1 SMS" },
                { tag: "ucs-2", text: "Zażółć", shown: "6 chars, 1 SMS" },
                { tag: "two parts", text: "a".repeat(161), shown: "161 chars, 2 SMS" }
            ]
        }

        // The label shows what the manager counted, as it counted it.
        function test_counter(data) {
            const page = editorWith("", "", data.text)
            const counter = page.editor.lengthCounter
            compare(counter.text, smsFixture.sms.lengthText(data.text))
            compare(counter.text, data.shown)
        }

        function test_sendEnabled_data() {
            return [
                { tag: "all valid", sender: "+4670123456789", recipients: "0701234567", message: "Hi", enabled: true },
                { tag: "short name", sender: "Ostrand", recipients: "0701234567", message: "Hi", enabled: true },
                { tag: "eleven letters", sender: "Abcdefghijk", recipients: "0701234567", message: "Hi", enabled: true },
                { tag: "twelve letters", sender: "Abcdefghijkl", recipients: "0701234567", message: "Hi", enabled: false },
                { tag: "no sender", sender: "", recipients: "0701234567", message: "Hi", enabled: false },
                { tag: "two recipients with blanks", sender: "Ostrand", recipients: " 0701 234567 ;+46702222222; ",
                  message: "Hi", enabled: true },
                { tag: "a word among the recipients", sender: "Ostrand", recipients: "0701234567;Bob", message: "Hi",
                  enabled: false },
                { tag: "no recipients", sender: "Ostrand", recipients: " ; ", message: "Hi", enabled: false },
                { tag: "no message", sender: "Ostrand", recipients: "0701234567", message: "", enabled: false }
            ]
        }

        function test_sendEnabled(data) {
            const page = editorWith(data.sender, data.recipients, data.message)
            compare(page.editor.sendButton.enabled, data.enabled)
        }

        // The platform refused: the error is told and nothing typed is lost;
        // Send waits for the answer and acts again after it.
        function test_refusedSendKeepsText() {
            chatsFixture.setReply("POST /user/sms", 500, {})
            const page = editorWith("Ostrand", "0701234567; 0702222222", "Meeting at 10")
            const editor = page.editor
            mouseClick(editor.sendButton)
            compare(editor.sendButton.enabled, false)
            tryCompare(editor, "errorText", "The SMS could not be sent.")
            compare(chatsFixture.requests,
                    ["POST /user/sms sender=Ostrand&body=Meeting%20at%2010&numbers[0]=0701234567&numbers[1]=0702222222"])
            compare(editor.messageField.text, "Meeting at 10")
            compare(editor.recipientsField.text, "0701234567; 0702222222")
            verify(editor.expanded)
            verify(editor.sendButton.enabled)
        }

        // A send cut before any answer (a sign-out) is told as not sent, not left waiting.
        function test_cutSendIsTold() {
            const page = editorWith("Ostrand", "0701234567", "Hi")
            const editor = page.editor
            mouseClick(editor.sendButton)
            verify(editor.sending)
            chatsFixture.abortRequests()
            tryCompare(editor, "errorText", "The SMS could not be sent.")
            verify(!editor.sending)
            compare(editor.messageField.text, "Hi")
            verify(editor.sendButton.enabled)
        }

        // No recipient the manager could send to: nothing goes out, and the user is told.
        function test_noValidRecipient() {
            const page = editorWith("Ostrand", "#", "Hi")
            const editor = page.editor
            verify(editor.sendButton.enabled)
            mouseClick(editor.sendButton)
            compare(editor.errorText, "No valid recipient: the SMS was not sent.")
            compare(chatsFixture.requests, [])
            compare(editor.messageField.text, "Hi")
            compare(editor.recipientsField.text, "#")
            verify(editor.sendButton.enabled)
        }

        // Accepted: the fields empty, the editor closes, and the message is listed.
        function test_acceptedSendClears_data() {
            return [{ tag: "button", hotKey: false }, { tag: "ctrl+return", hotKey: true }]
        }

        function test_acceptedSendClears(data) {
            chatsFixture.setReply("POST /user/sms", 200, { id: "s1", added: "2026-03-02T13:05:00Z" })
            const page = editorWith("Ostrand", "0701234567", "Hi")
            const editor = page.editor
            if (data.hotKey) {
                editor.messageField.forceActiveFocus()
                keyClick(Qt.Key_Return, Qt.ControlModifier)
            } else {
                mouseClick(editor.sendButton)
            }
            tryCompare(editor, "expanded", false)
            compare(editor.messageField.text, "")
            compare(editor.recipientsField.text, "")
            compare(editor.errorText, "")
            verify(page.addButton.visible)
            tryCompare(page.messageList, "count", 1)
            page.messageList.forceLayout()
            const row = page.messageList.itemAtIndex(0)
            compare(findChild(row, "senderText").text, "Ostrand")
            compare(findChild(row, "recipientsText").text, "0701234567")
            compare(findChild(row, "bodyText").text, "Hi")
            compare(findChild(row, "confirmationText").text, "Waiting for confirmation")
        }

        // Enter alone breaks the line and sends nothing.
        function test_enterBreaksLine() {
            const page = editorWith("Ostrand", "0701234567", "Hi")
            const editor = page.editor
            editor.messageField.forceActiveFocus()
            editor.messageField.cursorPosition = 2
            keyClick(Qt.Key_Return)
            compare(editor.messageField.text, "Hi\n")
            wait(0)
            compare(chatsFixture.requests, [])
        }

        function test_templateFromDropdown() {
            smsFixture.addTemplate({ id: "t1", name: "Greeting", text: "Hello there", type: "sms" })
            smsFixture.addTemplate({ id: "t2", name: "Late", text: "I am late", type: "sms" })
            const page = editorWith("Ostrand", "0701234567", "typed before")
            const dropdown = page.editor.templateDropdown
            mouseClick(dropdown)
            tryCompare(globalListPopup, "opened", true)
            const rows = findChild(globalListPopup.contentItem, "popupRows")
            rows.forceLayout()
            mouseClick(rows.itemAtIndex(1), 5, 5)
            compare(page.editor.messageField.text, "I am late")
            compare(dropdown.displayText, "Late")
        }

        // A template made in the popup goes into the editor, selected.
        function test_popupCreateHandsTemplate() {
            smsFixture.addTemplate({ id: "t1", name: "Late", text: "I am late", type: "sms" })
            chatsFixture.setReply("POST /user/messagetemplate", 200, { id: "17" })
            const page = editorWith("Ostrand", "0701234567", "")
            mouseClick(findChild(page.editor, "templatesButton"))
            tryCompare(casePopup, "opened", true)
            mouseClick(findChild(casePopup.contentItem, "createNewButton"))
            verify(casePopup.editorState)
            tryVerify(() => casePopup.nameField.activeFocus)
            keyClick(Qt.Key_G)
            // Tab and Backtab step between the two fields.
            keyClick(Qt.Key_Tab)
            verify(casePopup.messageField.activeFocus)
            keyClick(Qt.Key_Backtab, Qt.ShiftModifier)
            verify(casePopup.nameField.activeFocus)
            casePopup.nameField.text = "Greeting"
            casePopup.messageField.text = "Hi & bye"
            mouseClick(casePopup.saveButton)
            verify(!casePopup.editorState)
            tryCompare(casePopup, "visible", false)
            compare(chatsFixture.requests, ["POST /user/messagetemplate type=sms&name=Greeting&text=Hi%20%26%20bye"])
            compare(page.editor.messageField.text, "Hi & bye")
            compare(page.editor.templateDropdown.currentIndex, 1)
            compare(page.editor.templateDropdown.displayText, "Greeting")
        }

        // A row opens the editor on its template; Save changes it.
        function test_popupEditsTemplate() {
            smsFixture.addTemplate({ id: "t1", name: "Late", text: "I am late", type: "sms" })
            casePopup.show()
            tryCompare(casePopup, "opened", true)
            const rows = casePopup.templateList
            rows.forceLayout()
            mouseClick(rows.itemAtIndex(0), 20, 20)
            compare(casePopup.editingTemplateId, "t1")
            compare(casePopup.nameField.text, "Late")
            compare(casePopup.messageField.text, "I am late")
            casePopup.messageField.text = "Very late"
            mouseClick(casePopup.saveButton)
            tryCompare(chatsFixture, "requests", ["PATCH /user/messagetemplate/t1 type=sms&name=Late&text=Very%20late"])
            compare(casePopup.editingTemplateId, "")
            verify(casePopup.visible)
        }

        function test_popupSaveNeedsBothFields_data() {
            return [
                { tag: "both", name: "A", message: "B", enabled: true },
                { tag: "no name", name: "", message: "B", enabled: false },
                { tag: "no message", name: "A", message: "", enabled: false }
            ]
        }

        function test_popupSaveNeedsBothFields(data) {
            casePopup.show()
            casePopup.startNew()
            casePopup.nameField.text = data.name
            casePopup.messageField.text = data.message
            compare(casePopup.saveButton.enabled, data.enabled)
        }

        // Removal asks first; only OK removes.
        function test_popupRemoveAsks_data() {
            return [{ tag: "ok", ok: true }, { tag: "cancel", ok: false }]
        }

        function test_popupRemoveAsks(data) {
            smsFixture.addTemplate({ id: "t1", name: "Late", text: "I am late", type: "sms" })
            casePopup.show()
            tryCompare(casePopup, "opened", true)
            const rows = casePopup.templateList
            rows.forceLayout()
            mouseClick(findChild(rows.itemAtIndex(0), "removeButton"))
            verify(messageBox.visible)
            compare(messageBox.title, "Information")
            messageBox.__answer(data.ok)
            if (data.ok)
                tryCompare(chatsFixture, "requests", ["DELETE /user/messagetemplate/t1"])
            else
                compare(chatsFixture.requests, [])
        }

        // Showing the popup again starts on the list with empty fields.
        function test_popupOpensOnList() {
            casePopup.show()
            casePopup.startNew()
            casePopup.nameField.text = "half done"
            casePopup.close()
            casePopup.show()
            verify(!casePopup.editorState)
            compare(casePopup.nameField.text, "")
        }

        // A navigation to "sms" with recipients opens the editor with them.
        function test_navigationPrefills() {
            const target = moduleTable.target("sms", { editorNumbersString: "0701234567; ", editorExpanded: true })
            compare(target.source, "qrc:///ui/Modules/Sms.qml")
            const component = Qt.createComponent(target.source)
            compare(component.status, Component.Ready)
            const page = createTemporaryObject(component, cases, Object.assign({ width: 600, height: 700 },
                                                                               target.properties))
            verify(page)
            verify(page.editor.expanded)
            compare(page.editor.recipientsField.text, "0701234567; ")
            verify(!page.addButton.visible)
        }

        // Without start data the editor is closed; the add button opens it
        // with the focus in the message field.
        function test_addButtonOpensEditor() {
            const page = createTemporaryObject(smsComponent, cases)
            verify(!page.editor.expanded)
            mouseClick(page.addButton)
            verify(page.editor.expanded)
            verify(page.editor.messageField.activeFocus)
        }

        function test_footer_data() {
            return [
                { tag: "all held", rows: 1, count: 1, text: "No more data" },
                { tag: "more on the platform", rows: 50, count: 120, text: "Loading..." }
            ]
        }

        // The footer tells whether older messages remain; a full page leaves
        // more to come.
        function test_footer(data) {
            const rows = []
            for (let i = 1; i <= data.rows; ++i)
                rows.push({ id: "s" + i })
            chatsFixture.setReply("GET /user/sms", 200, { count: data.count, sms: rows })
            const page = createTemporaryObject(smsComponent, cases)
            smsFixture.sms.init()
            tryCompare(page, "totalRows", data.count)
            tryCompare(findChild(page.messageList, "footerText"), "text", data.text)
        }
    }
}
