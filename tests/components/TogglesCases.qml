import QtQuick
import QtTest
import Components
import zuv.settings

Item {
    id: cases

    Column {
        x: 10
        y: 10
        spacing: 10

        CheckBox { id: checkBox; text: "Do not disturb"; tip: "Rejects incoming calls" }
        RadioButton { id: radioButton; text: "Ring all"; tip: "Every phone rings" }
        RadioButton { id: otherRadio; text: "Ring in turn" }
        Switcher { id: switcher; tip: "Forwarding" }
        Slider { id: slider; from: 0; to: 100 }
    }

    SignalSpy { id: spy }

    TestCase {
        name: "Toggles"
        when: windowShown

        property bool __animations: false

        function initTestCase() {
            __animations = ZUVSettings.selectedUserShared.enableAnimations
            ZUVSettings.selectedUserShared.enableAnimations = false
        }

        function cleanupTestCase() {
            ZUVSettings.selectedUserShared.enableAnimations = __animations
        }

        function cleanup() {
            mouseMove(cases, cases.width - 1, cases.height - 1)
            for (const item of [checkBox, radioButton, otherRadio, switcher]) {
                item.enabled = true
                item.checked = false
            }
            spy.clear()
        }

        // The control's tip, once made: a tip of plain controls is made the
        // first time it shows.
        function tipOf(item) {
            for (let i = 0; i < item.data.length; ++i) {
                const object = item.data[i]
                const tip = object.shown !== undefined ? object.item : object
                if (tip && tip.delay !== undefined && tip.timeout !== undefined)
                    return tip
            }
            return null
        }

        function test_clickChecks_data() {
            return [
                { tag: "CheckBox", item: checkBox },
                { tag: "RadioButton", item: radioButton },
                { tag: "Switcher", item: switcher }
            ]
        }

        function test_clickChecks(data) {
            mouseClick(data.item)
            compare(data.item.checked, true)
            data.item.enabled = false
            mouseClick(data.item)
            compare(data.item.checked, true)
        }

        function test_checkBoxIndicatorAndText() {
            const indicator = checkBox.indicator
            const text = checkBox.contentItem
            const style = checkBox.style
            compare(indicator.color, style.indicatorBackgroundNormalColor)
            compare(indicator.border.width, 2)
            compare(text.color, checkBox.textNormalColor)
            mouseClick(checkBox)
            compare(indicator.color, style.indicatorBackgroundCheckedColor)
            compare(indicator.border.width, 0)
            compare(text.color, checkBox.textCheckedColor)
            checkBox.enabled = false
            compare(text.opacity, 0.3)
        }

        function test_radioButtonsExclude() {
            mouseClick(radioButton)
            mouseClick(otherRadio)
            compare(radioButton.checked, false)
            compare(otherRadio.checked, true)
        }

        // The dot stays while disabled, in the disabled colour.
        function test_disabledRadioDot() {
            const style = radioButton.style
            const dot = radioButton.indicator.children[0]
            radioButton.checked = true
            compare(dot.visible, true)
            compare(dot.color, style.indicatorIconNormalColor)
            radioButton.enabled = false
            compare(dot.visible, true)
            compare(dot.color, style.indicatorIconDisabledColor)
            compare(radioButton.indicator.color, style.indicatorBackgroundDisabledColor)
            compare(radioButton.indicator.border.color, style.indicatorBorderDisabledColor)
            compare(radioButton.contentItem.color, style.textDisabledColor)
        }

        // A listener of clicked must already read the new state.
        function test_switcherClickedAfterChecked() {
            const seen = []
            const record = () => seen.push(switcher.checked)
            switcher.clicked.connect(record)
            mouseClick(switcher)
            mouseClick(switcher)
            switcher.clicked.disconnect(record)
            compare(seen, [true, false])
        }

        function test_switcherKnob() {
            const knob = switcher.children[0].children[0]
            compare(knob.x, 2)
            switcher.checked = true
            compare(knob.x, switcher.width - 12)
            compare(knob.color, switcher.style.indicatorIconNormalColor)
            switcher.enabled = false
            compare(knob.color, switcher.style.indicatorIconDisabledColor)
            compare(switcher.children[0].color, switcher.style.backgroundDisabledColor)
        }

        function test_sliderProgressFollowsValue() {
            slider.value = 25
            const progress = slider.background.children[0]
            fuzzyCompare(progress.width, slider.background.width / 4, 0.01)
            mouseClick(slider, slider.width - slider.rightPadding - 1, slider.height / 2)
            verify(slider.value > 90)
        }

        function test_tipWhileHovered_data() {
            return test_clickChecks_data()
        }

        // Shown after its delay while the pointer rests on the control, and
        // again the next time.
        function test_tipWhileHovered(data) {
            mouseMove(cases, cases.width - 1, cases.height - 1)
            tryVerify(() => !(tipOf(data.item)?.visible ?? false))
            // A tip that earlier tests made waits no longer (a click during
            // its delay can keep it from showing).
            if (tipOf(data.item))
                tipOf(data.item).delay = 0
            for (let pass = 0; pass < 2; ++pass) {
                mouseMove(data.item)
                tryVerify(() => tipOf(data.item)?.visible ?? false, 5000, "the tip shows")
                compare(tipOf(data.item).text, data.item.tip)
                mouseMove(cases, cases.width - 1, cases.height - 1)
                tryCompare(tipOf(data.item), "visible", false)
            }
        }
    }
}
