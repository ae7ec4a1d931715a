import QtQuick
import QtTest
import zuv.enums 1.0
import Components
import zuv.objects
import zuv.settings
import zuv.sip

Item {
    id: cases

    readonly property var greekRows: [
        { id: "a", text: "Alpha" },
        { id: "b", text: "Beta", subText: "second" },
        { id: "c", text: "Gamma" }
    ]

    GlobalListPopupConnector { id: first; x: 20; y: 20; width: 100; height: 36; popupModel: cases.greekRows }
    GlobalListPopupConnector { id: second; x: 200; y: 20; width: 100; height: 36; popupModel: cases.greekRows }
    GlobalListPopupConnector { id: placed; width: 100; height: 36; popupModel: cases.greekRows }
    Dropdown { id: dropdown; x: 400; y: 20; width: 150; popupModel: cases.greekRows }

    Dropdown {
        id: editableDropdown
        x: 400
        y: 100
        width: 150
        editable: true
        currentIndex: -1
        popupModel: cases.greekRows
        validator: RegularExpressionValidator { regularExpression: /[0-9]{3}/ }
    }

    RoundDropdown { id: roundDropdown; x: 20; y: 200; popupModel: cases.greekRows }

    ToolDropdown { id: toolDropdown; x: 120; y: 200; popupModel: cases.greekRows }

    Loader {
        id: recreated
        x: 600
        y: 20
        sourceComponent: GlobalListPopupConnector {
            objectName: "namedConnector"
            width: 100
            height: 36
            closeOnItemClicked: false
            popupModel: cases.greekRows
        }
    }

    SignalSpy { id: firstSpy; target: first; signalName: "clicked" }
    SignalSpy { id: secondSpy; target: second; signalName: "clicked" }
    SignalSpy { id: dropdownSpy; target: dropdown; signalName: "clicked" }

    TestCase {
        name: "ListPopup"
        when: windowShown

        readonly property ZUVUserRecord shared: ZUVSettings.selectedUserShared
        property bool animations

        function initTestCase() {
            animations = shared.enableAnimations
            shared.enableAnimations = false
        }

        function cleanupTestCase() {
            shared.enableAnimations = animations
        }

        function init() {
            failOnWarning(/.?/)
        }

        function cleanup() {
            globalListPopup.close()
            for (const connector of [first, second, placed, dropdown, roundDropdown, toolDropdown]) {
                connector.popupModel = cases.greekRows
                connector.currentIndex = 0
                connector.popupFixedWidth = 0
                connector.verticalPopupDirection = PopupDirectionType.Auto
                connector.horizontalPopupDirection = PopupDirectionType.Auto
            }
            for (const spy of [firstSpy, secondSpy, dropdownSpy])
                spy.clear()
        }

        function row(index) {
            const list = findChild(globalListPopup.contentItem, "popupRows")
            list.forceLayout()
            return list.itemAtIndex(index)
        }

        function test_displayText_data() {
            return [
                { tag: "first row", model: cases.greekRows, index: 0, text: "Alpha" },
                { tag: "last row", model: cases.greekRows, index: 2, text: "Gamma" },
                { tag: "index past the end", model: cases.greekRows, index: 5, text: "" },
                { tag: "no current row", model: cases.greekRows, index: -1, text: "" },
                { tag: "null model", model: null, index: 0, text: "" },
                { tag: "undefined model", model: undefined, index: 0, text: "" },
                { tag: "empty list model", model: ZUVPreferences.languages, index: 0, text: "" }
            ]
        }

        function test_displayText(data) {
            first.popupModel = data.model
            first.currentIndex = data.index
            compare(first.displayText, data.text)
            compare(first.count, data.model ? data.model.length ?? data.model.count : 0)
        }

        function test_popupMovesToTheSecondConnector() {
            first.openPopup()
            compare(globalListPopup.visible, true)
            compare(first.isPopupOpenedForThis, true)
            second.openPopup()
            compare(globalListPopup.connectorItem, second)
            compare(first.isPopupOpenedForThis, false)
            compare(second.isPopupOpenedForThis, true)
            compare(first.connection.enabled, false)

            mouseClick(row(1))
            compare(firstSpy.count, 0)
            compare(secondSpy.count, 1)
            compare(Array.from(secondSpy.signalArguments[0]), ["b", 1, "Beta"])
            compare(second.currentIndex, 1)
            compare(second.displayText, "Beta")
            compare(first.currentIndex, 0)
            compare(globalListPopup.visible, false)
            compare(second.connection.enabled, false)
        }

        function test_arrowOfOpenDropdownClosesIt() {
            const arrow = findChild(dropdown, "dropButton")
            mouseClick(arrow)
            compare(dropdown.isPopupOpenedForThis, true)
            mouseClick(arrow)
            compare(globalListPopup.visible, false)
            // The click that closed it must not open it again on a later event.
            wait(0)
            compare(globalListPopup.visible, false)
            mouseClick(arrow)
            compare(dropdown.isPopupOpenedForThis, true)
        }

        function test_selectByMouse() {
            mouseClick(dropdown)
            compare(globalListPopup.count, 3)
            mouseClick(row(2), 5, 5)
            compare(dropdownSpy.count, 1)
            compare(Array.from(dropdownSpy.signalArguments[0]), ["c", 2, "Gamma"])
            compare(dropdown.displayText, "Gamma")
            compare(globalListPopup.visible, false)
        }

        function test_selectByKeyboard() {
            dropdown.currentIndex = 1
            mouseClick(dropdown)
            compare(globalListPopup.currentIndex, 1)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Return)
            compare(dropdownSpy.count, 1)
            compare(Array.from(dropdownSpy.signalArguments[0]), ["c", 2, "Gamma"])
            compare(globalListPopup.visible, false)

            mouseClick(dropdown)
            keyClick(Qt.Key_Escape)
            compare(globalListPopup.visible, false)
            compare(dropdownSpy.count, 1)
        }

        function test_disabledRowDoesNotReact() {
            dropdown.popupModel = [{ id: "on", text: "On" }, { id: "off", text: "Off", enabled: false }]
            mouseClick(dropdown)
            const disabled = row(1)
            compare(disabled.enabled, false)
            mouseClick(disabled)
            compare(globalListPopup.visible, true)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Return)
            compare(globalListPopup.visible, true)
            compare(dropdownSpy.count, 0)
            compare(dropdown.currentIndex, 0)
        }

        // The popup is 3 rows (128 px with its border) and 200 px wide; the
        // window is 952 by 762.
        function test_placement_data() {
            const down = PopupDirectionType.Down, up = PopupDirectionType.Up
            const left = PopupDirectionType.Left, right = PopupDirectionType.Right
            const auto = PopupDirectionType.Auto
            return [
                { tag: "below, right edges aligned", at: [400, 100], v: auto, h: auto, popup: [300, 144] },
                { tag: "above near the bottom", at: [400, 700], v: auto, h: auto, popup: [300, 564] },
                { tag: "left edges aligned", at: [50, 100], v: auto, h: auto, popup: [50, 144] },
                { tag: "clamped to the left edge", at: [-30, 100], v: auto, h: auto, popup: [0, 144] },
                { tag: "capped at the right edge", at: [900, 100], v: auto, h: auto, popup: [752, 144] },
                { tag: "down even near the bottom", at: [400, 700], v: down, h: auto, popup: [300, 744] },
                { tag: "up even with room below", at: [400, 300], v: up, h: auto, popup: [300, 164] },
                { tag: "neither up nor down", at: [400, 100], v: left, h: auto, popup: [300, 100] },
                { tag: "right-aligned at least 0", at: [50, 100], v: auto, h: left, popup: [0, 144] },
                { tag: "left-aligned moved inside", at: [900, 100], v: auto, h: right, popup: [752, 144] }
            ]
        }

        function test_placement(data) {
            placed.x = data.at[0]
            placed.y = data.at[1]
            placed.verticalPopupDirection = data.v
            placed.horizontalPopupDirection = data.h
            placed.popupFixedWidth = 200
            placed.openPopup()
            compare(globalListPopup.width, 200)
            compare(globalListPopup.height, 128)
            compare(Qt.point(globalListPopup.x, globalListPopup.y), Qt.point(data.popup[0], data.popup[1]))
        }

        function test_width_data() {
            const longText = "A row text much longer than the 300 pixels that once were the limit of every popup"
            return [
                { tag: "fixed width", rows: cases.greekRows, fixed: 120, width: 120 },
                { tag: "fixed width capped by the window", rows: cases.greekRows, fixed: 2000, width: 952 },
                { tag: "long text capped by the window", rows: [{ id: "l", text: longText.repeat(3) }], fixed: 0, width: 952 },
                { tag: "short rows: the control's width", rows: [{ id: "s", text: "S" }], fixed: 0, width: 100 }
            ]
        }

        function test_width(data) {
            first.popupModel = data.rows
            first.popupFixedWidth = data.fixed
            first.openPopup()
            compare(globalListPopup.width, data.width)
        }

        function test_rowTextIsNotCut_data() {
            return [
                { tag: "wider than its control", control: first, rows: [{ id: "s", text: "S" }, { id: "w", text: "A row text much wider than its drop-down" }] },
                { tag: "with an icon", control: first, rows: [{ id: "w", text: "A row with an icon before it", icon: "call.svg" }] },
                { tag: "the help menu's entry", control: toolDropdown, rows: [{ id: "documentation", text: "Documentation" }, { id: "tutorial", text: "Tutorial" }] }
            ]
        }

        // The popup is as wide as its widest row (and at least as its control),
        // so the text shows in full at rest.
        function test_rowTextIsNotCut(data) {
            data.control.popupModel = data.rows
            data.control.openPopup()
            verify(globalListPopup.width >= data.control.width)
            for (let index = 0; index < data.rows.length; ++index) {
                const text = findChild(row(index), "mainText")
                verify(text.width >= text.implicitWidth, text.width + " < " + text.implicitWidth)
                verify(globalListPopup.width >= text.implicitWidth + 20)
            }
            // Reopened with short rows only, it is as narrow as its control again.
            globalListPopup.close()
            data.control.popupModel = [{ id: "s", text: "S" }]
            data.control.openPopup()
            compare(globalListPopup.width, Math.max(globalListPopup.minimumWidth, data.control.width))
        }

        function test_editableDropdownTakesTypedText() {
            compare(editableDropdown.displayText, "")
            mouseClick(editableDropdown, 20, 18)
            keyClick(Qt.Key_1)
            keyClick(Qt.Key_2)
            compare(editableDropdown.displayText, "12")
            compare(editableDropdown.editing, true)
            // Two digits of three are not yet acceptable.
            compare(editableDropdown.acceptableInput, false)
            keyClick(Qt.Key_3)
            compare(editableDropdown.acceptableInput, true)
            keyClick(Qt.Key_Return)
            compare(editableDropdown.editing, false)
            compare(editableDropdown.displayText, "123")
        }

        function test_buttonDropdowns_data() {
            return [
                { tag: "round", control: roundDropdown },
                { tag: "tool", control: toolDropdown }
            ]
        }

        function test_buttonDropdowns(data) {
            const control = data.control
            const arrow = findChild(control, "dropButton")
            const defaults = createTemporaryObject(spyComponent, cases, { target: control, signalName: "defaultClicked" })
            compare(control.height, 34)
            compare(control.width, 54)
            control.popupModel = [{ id: "only", text: "Only" }]
            compare(arrow.visible, false)
            compare(control.width, 34)
            control.popupModel = cases.greekRows

            // The main button only reports its click...
            mouseClick(control, 10, 17)
            compare(defaults.count, 1)
            compare(globalListPopup.visible, false)
            // ...unless it is to open the list; then a second click closes it.
            control.defaultButtonExpandsPopup = true
            mouseClick(control, 10, 17)
            compare(control.isPopupOpenedForThis, true)
            mouseClick(control, 10, 17)
            compare(globalListPopup.visible, false)
            compare(defaults.count, 1)
            control.defaultButtonExpandsPopup = false

            mouseClick(arrow)
            compare(control.isPopupOpenedForThis, true)
            mouseClick(row(1))
            compare(control.currentIndex, 1)
        }

        function test_recreatedNamedDelegateKeepsReceiving() {
            const old = recreated.item
            old.openPopup()
            compare(globalListPopup.closeOnItemClicked, false)
            recreated.active = false
            recreated.active = true
            const current = recreated.item
            verify(current !== old)
            compare(globalListPopup.connectorItem, current)
            const spy = createTemporaryObject(spyComponent, cases, { target: current, signalName: "clicked" })
            mouseClick(row(2))
            compare(spy.count, 1)
            compare(current.currentIndex, 2)
            compare(globalListPopup.visible, true)
        }

        Component {
            id: spyComponent
            SignalSpy {}
        }
    }
}
