import QtQuick
import QtTest
import Styles
import zuv.utility 1.0
import Components
import zuv.settings

Item {
    id: basics

    Row {
        id: row
        SvgIcon { id: emptyIcon }
        SvgIcon { id: closeIcon; source: ZUVUtility.getImage("close.svg"); iconSize: 16 }
    }

    Label { id: label; text: "Label" }

    CounterDot { id: counterDot; x: 100 }

    LabeledIcon { id: labeledIcon; x: 300; iconSource: ZUVUtility.getImage("call.svg"); text: "0:42" }

    Item {
        y: 100
        width: 200
        height: 100

        MouseArea {
            id: underDim
            property int wheels: 0
            anchors.fill: parent
            onWheel: ++wheels
        }

        DimRect { id: dimRect; anchors.fill: parent }
    }

    Component {
        id: hiddenDim
        DimRect {
            property int hides: 0
            enabled: false
            onHideFinished: ++hides
        }
    }

    SignalSpy { id: hideSpy; target: dimRect; signalName: "hideFinished" }
    SignalSpy { id: dimClickSpy; target: dimRect; signalName: "clicked" }
    SignalSpy { id: underClickSpy; target: underDim; signalName: "clicked" }

    TestCase {
        name: "Basics"
        when: windowShown

        function test_emptyIconTakesNoRoom() {
            compare(emptyIcon.visible, false)
            compare(row.implicitWidth, 16)
        }

        function test_labelColourFollowsState() {
            const style = label.componentStyle
            compare(label.color, style.textNormalColor)
            label.error = true
            compare(label.color, style.textErrorColor)
            label.enabled = false
            compare(label.color, style.textDisabledColor)
        }

        // The shared record is the user's: a test must not depend on what it holds.
        function init() {
            ZUVSettings.selectedUserShared.enableAnimations = true
        }

        function cleanup() {
            ZUVSettings.selectedUserShared.enableAnimations = true
            counterDot.count = 0
            dimRect.enabled = true
            tryCompare(dimRect, "opacity", 0.5)
            for (const spy of [hideSpy, dimClickSpy, underClickSpy])
                spy.clear()
            underDim.wheels = 0
            labeledIcon.visible = true
            labeledIcon.enabled = true
            labeledIcon.text = "0:42"
            // Let the motions end, so that the next test starts from rest.
            tryCompare(labeledIcon, "scale", 1)
            tryCompare(labeledIconParts().line, "color", CurrentStyle.object.listDelegate.textNormalColor)
            tryCompare(labeledIconParts().icon, "color", CurrentStyle.object.listDelegate.iconNormalColor)
        }

        function labeledIconParts() {
            return { icon: labeledIcon.children[0], line: labeledIcon.children[1] }
        }

        function test_labeledIconFitsItsWholeText_data() {
            return [
                { tag: "short", text: "1" },
                { tag: "long", text: "Call from the reception desk, second floor" },
            ]
        }

        function test_labeledIconFitsItsWholeText(data) {
            labeledIcon.text = data.text
            const line = labeledIconParts().line
            compare(labeledIcon.width, Math.max(60, 14 + line.fullTextWidth + 5))
            // Not elided: the line shows as much as the whole text takes.
            verify(line.contentWidth >= line.fullTextWidth - 1)
        }

        function test_labeledIconChangesAreImmediateWithoutAnimations() {
            ZUVSettings.selectedUserShared.enableAnimations = false
            const parts = labeledIconParts()
            const style = CurrentStyle.object.listDelegate
            labeledIcon.enabled = false
            compare(parts.icon.color, style.iconDisabledColor)
            compare(parts.line.color, style.textDisabledColor)
            labeledIcon.visible = false
            compare(labeledIcon.scale, 0)
            labeledIcon.visible = true
            compare(labeledIcon.scale, 1)
        }

        function test_labeledIconAnimatesWithAnimations() {
            const parts = labeledIconParts()
            const style = CurrentStyle.object.listDelegate
            labeledIcon.enabled = false
            verify(!Qt.colorEqual(parts.line.color, style.textDisabledColor))
            tryCompare(parts.line, "color", style.textDisabledColor)
            tryCompare(parts.icon, "color", style.iconDisabledColor)
            labeledIcon.visible = false
            tryCompare(labeledIcon, "scale", 0)
            labeledIcon.visible = true
            verify(labeledIcon.scale < 1)
            tryCompare(labeledIcon, "scale", 1)
        }

        function test_counterText_data() {
            return [
                { tag: "none", count: 0, visible: false, text: "0" },
                { tag: "one", count: 1, visible: true, text: "1" },
                { tag: "largest shown", count: 99, visible: true, text: "99" },
                { tag: "just above", count: 100, visible: true, text: "99+" },
                { tag: "far above", count: 150, visible: true, text: "99+" },
            ]
        }

        function test_counterText(data) {
            counterDot.count = data.count
            compare(counterDot.visible, data.visible)
            compare(counterDot.text, data.text)
        }

        function test_counterBouncesOnlyWhileShownWithAnimations() {
            const bounce = findChild(counterDot, "__bounce")
            verify(bounce)
            compare(bounce.running, false)

            counterDot.animateInterval = 50
            counterDot.count = 3
            compare(bounce.running, true)
            tryVerify(() => counterDot.y < 0)
            // Down again, and up again after the pause.
            tryCompare(counterDot, "y", counterDot.minHeight)
            tryVerify(() => counterDot.y < 0)

            // Stopped mid-hop, it rests where it lands.
            ZUVSettings.selectedUserShared.enableAnimations = false
            compare(bounce.running, false)
            compare(counterDot.y, counterDot.minHeight)
            counterDot.animateInterval = 25000

            ZUVSettings.selectedUserShared.enableAnimations = true
            counterDot.count = 0
            compare(bounce.running, false)
        }

        // It hops a few times and then rests, until it shows again.
        function test_counterRestsAfterItsHops() {
            const bounce = findChild(counterDot, "__bounce")
            bounce.hops = 2
            counterDot.animateInterval = 50
            counterDot.count = 3
            verify(bounce.__again.running)
            tryVerify(() => !bounce.__again.running, 20000)
            tryVerify(() => !bounce.playing, 20000)
            compare(bounce.__hopped, 2)
            compare(counterDot.y, counterDot.minHeight)
            counterDot.count = 0
            counterDot.count = 1
            verify(bounce.__again.running)
            tryVerify(() => bounce.playing)
            counterDot.count = 0
            counterDot.animateInterval = 25000
            bounce.hops = 3
        }

        // A badge hops first and again at whole periods of the clock,
        // whenever it started to show, so that all badges hop in the same frames.
        function test_counterHopsOnTheClock() {
            const bounce = findChild(counterDot, "__bounce")
            const period = counterDot.animateInterval + bounce.duration
            const dueOnTheClock = (before, after, interval) =>
                Math.ceil((before + interval) / period) * period <= after + interval
            const before = Date.now()
            counterDot.count = 3
            const after = Date.now()
            verify(!bounce.playing, "it hops as it shows, off the clock's periods")
            verify(bounce.__again.running)
            verify(bounce.__again.interval <= period, bounce.__again.interval)
            verify(dueOnTheClock(before, after, bounce.__again.interval), "the first hop is due off the clock's periods")

            bounce.__again.triggered()
            const again = Date.now()
            verify(bounce.playing)
            verify(bounce.__again.interval >= period / 2, bounce.__again.interval)
            verify(dueOnTheClock(again, Date.now(), bounce.__again.interval), "the next hop is due off the clock's periods")
            counterDot.count = 0
        }

        // Through a whole hop the badge stands on whole pixels, so that a
        // step that moves it by less changes nothing to draw.
        function test_counterHopsByWholePixels() {
            const bounce = findChild(counterDot, "__bounce")
            counterDot.count = 3
            bounce.__again.triggered()
            verify(bounce.playing)
            const seen = []
            for (let step = 0; step <= 100; ++step) {
                bounce.__controller.progress = step / 100
                seen.push(counterDot.y)
            }
            verify(seen.every(y => Number.isInteger(y)), seen.join(" "))
            compare(Math.min(...seen), counterDot.maxHeight)
            compare(seen[seen.length - 1], counterDot.minHeight)
            counterDot.count = 0
            compare(counterDot.y, counterDot.minHeight)
        }

        function test_dimFadesOutThenReportsHidden_data() {
            return [
                { tag: "animations on", animations: true },
                { tag: "animations off", animations: false },
            ]
        }

        function test_dimFadesOutThenReportsHidden(data) {
            ZUVSettings.selectedUserShared.enableAnimations = data.animations
            dimRect.enabled = false
            if (data.animations) {
                verify(dimRect.opacity > 0)
                compare(dimRect.visible, true)
                compare(hideSpy.count, 0)
            }
            tryCompare(dimRect, "visible", false)
            compare(dimRect.opacity, 0)
            compare(hideSpy.count, 1)

            dimRect.enabled = true
            if (!data.animations)
                compare(dimRect.opacity, 0.5)
            tryCompare(dimRect, "opacity", 0.5)
            compare(dimRect.visible, true)
            compare(hideSpy.count, 1)
        }

        function test_dimCreatedHiddenReportsNothing() {
            const dim = createTemporaryObject(hiddenDim, basics)
            compare(dim.visible, false)
            compare(dim.hides, 0)
        }

        function test_dimTakesClicksAndWheelMeantForWhatLiesUnder() {
            mouseClick(dimRect)
            compare(dimClickSpy.count, 1)
            mouseWheel(dimRect, 50, 50, 0, -120)
            compare(underClickSpy.count, 0)
            compare(underDim.wheels, 0)
        }
    }
}
