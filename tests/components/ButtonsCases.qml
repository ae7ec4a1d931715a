import QtQuick
import QtTest
import zuv.utility 1.0
import Components
import Styles

Item {
    id: cases

    // Distinct colours for every state, so that a wrong state shows.
    ButtonStyle {
        id: stateStyle

        radius: 4
        backgroundNormalColor: "#000001"
        backgroundHoveredColor: "#000002"
        backgroundPressedColor: "#000003"
        backgroundDisabledColor: "#000004"
        borderNormalColor: "#000011"
        borderHoveredColor: "#000012"
        borderPressedColor: "#000013"
        borderDisabledColor: "#000014"
        iconNormalColor: "#000021"
        iconHoveredColor: "#000022"
        iconPressedColor: "#000023"
        iconDisabledColor: "#000024"
        textNormalColor: "#000031"
        textHoveredColor: "#000032"
        textPressedColor: "#000033"
        textDisabledColor: "#000034"
    }

    Column {
        x: 10
        y: 10
        spacing: 10

        RectButton { id: rectButton; text: "Call"; style: stateStyle; tip: "Start a call" }
        RoundButton { id: roundButton; style: stateStyle; tip: "Mute" }
        ToolButton { id: toolButton; style: stateStyle; tip: "Hold"; text: "Hold" }
        RectButton { id: iconButton; text: "Transfer the call"; iconSource: ZUVUtility.getImage("call.svg") }
        RectButton { id: wrapButton; width: 120; wrapText: true }
        ToolButton { id: cornerButton; width: 40; height: 30; radius: 8; topRightRadius: 0 }
    }

    SignalSpy { id: clickSpy; signalName: "clicked" }

    TestCase {
        name: "Buttons"
        when: windowShown

        // The first coloured child is the background (a shadow may come before it).
        function backgroundColourOf(button) {
            if (button === toolButton)
                return toolButton.currentBackgroundColor
            for (let i = 0; i < button.children.length; ++i) {
                if (button.children[i].color !== undefined)
                    return button.children[i].color
            }
            return undefined
        }

        // The control's tip, once made: a tip of plain controls is made the
        // first time it shows.
        function tipOf(button) {
            for (let i = 0; i < button.data.length; ++i) {
                const object = button.data[i]
                const tip = object.shown !== undefined ? object.item : object
                if (tip && tip.delay !== undefined && tip.timeout !== undefined)
                    return tip
            }
            return null
        }

        function labelOf(button) {
            return button.children[1].children[1]
        }

        // A mouse area disabled under the mouse misses the mouse leaving:
        // each button is entered and left again once enabled.
        function cleanup() {
            for (const button of [rectButton, roundButton, toolButton]) {
                button.enabled = true
                if (button.checked !== undefined)
                    button.checked = false
                mouseMove(button)
                mouseMove(cases, cases.width - 1, cases.height - 1)
            }
            clickSpy.clear()
        }

        function test_click_data() {
            return [
                { tag: "RectButton", button: rectButton },
                { tag: "RoundButton", button: roundButton },
                { tag: "ToolButton", button: toolButton }
            ]
        }

        function test_click(data) {
            clickSpy.target = data.button
            mouseClick(data.button)
            compare(clickSpy.count, 1)
            data.button.enabled = false
            mouseClick(data.button)
            compare(clickSpy.count, 1)
        }

        function test_stateColourOrder_data() {
            return test_click_data()
        }

        // Disabled wins over pressed or checked, which win over hovered.
        function test_stateColourOrder(data) {
            const button = data.button
            compare(backgroundColourOf(button), stateStyle.backgroundNormalColor)
            mouseMove(button)
            compare(backgroundColourOf(button), stateStyle.backgroundHoveredColor)
            mousePress(button)
            compare(backgroundColourOf(button), stateStyle.backgroundPressedColor)
            mouseRelease(button)
            if (button.checked !== undefined) {
                button.checked = true
                compare(backgroundColourOf(button), stateStyle.backgroundPressedColor)
            }
            button.enabled = false
            compare(backgroundColourOf(button), stateStyle.backgroundDisabledColor)
        }

        function test_colourOverride() {
            rectButton.backgroundNormalColor = "#123456"
            compare(backgroundColourOf(rectButton), Qt.color("#123456"))
            rectButton.backgroundNormalColor = Qt.binding(() => rectButton.style.backgroundNormalColor)
        }

        function test_tipWhileHovered_data() {
            return test_click_data()
        }

        // Shown after its delay while the pointer rests on the button, and
        // again the next time.
        function test_tipWhileHovered(data) {
            mouseMove(cases, cases.width - 1, cases.height - 1)
            tryVerify(() => !(tipOf(data.button)?.visible ?? false))
            // A tip that earlier tests made waits no longer (a click during
            // its delay can keep it from showing).
            if (tipOf(data.button))
                tipOf(data.button).delay = 0
            for (let pass = 0; pass < 2; ++pass) {
                mouseMove(data.button)
                tryVerify(() => tipOf(data.button)?.visible ?? false, 5000, "the tip shows")
                compare(tipOf(data.button).text, data.button.tip)
                mouseMove(cases, cases.width - 1, cases.height - 1)
                tryCompare(tipOf(data.button), "visible", false)
            }
        }

        // The implicit width must hold the whole text, with or without an icon.
        function test_rectButtonFitsItsText_data() {
            return [
                { tag: "text", button: rectButton },
                { tag: "icon and text", button: iconButton }
            ]
        }

        function test_rectButtonFitsItsText(data) {
            const label = labelOf(data.button)
            compare(data.button.width, data.button.implicitWidth)
            compare(label.truncated, false)
            verify(label.x + data.button.children[1].x + label.width <= data.button.width - data.button.leftRightPadding)
        }

        function test_rectButtonWrapGrows() {
            const label = labelOf(wrapButton)
            wrapButton.text = "Forward\nevery call\nto voicemail"
            compare(label.lineCount, 3)
            compare(wrapButton.height, label.height + 16)
            verify(wrapButton.height > 36)
            compare(label.width, wrapButton.width - 2 * wrapButton.leftRightPadding)
            wrapButton.text = "Short"
            compare(wrapButton.height, 36)
            wrapButton.text = "A long text that must wrap inside the button"
            verify(label.lineCount > 1)
        }

        // Each corner keeps its own radius: the top right one is square.
        function test_toolButtonCornerRadii() {
            const quarters = []
            const background = cornerButton.background
            for (let i = 0; i < background.children.length; ++i) {
                const child = background.children[i]
                if (child.clip)
                    quarters.push(child)
            }
            compare(quarters.length, 4)
            let covered = 0
            for (const quarter of quarters) {
                covered += quarter.width * quarter.height
                const right = quarter.x > 0
                const top = quarter.y === 0
                compare(quarter.children[0].radius, right && top ? 0 : 8)
            }
            compare(covered, cornerButton.width * cornerButton.height)
        }
    }
}
