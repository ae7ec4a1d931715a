import QtQuick
import QtQuick.Controls as QQC
import QtTest
import zuv.components 1.0
import Components
import zuv.objects
import zuv.settings

Item {
    id: modules

    readonly property ZUVUserRecord shared: ZUVSettings.selectedUserShared

    Module {
        id: module
        width: 1200
        height: 400
        header: ModuleHeaderBar {
            id: moduleHeaderBar
            title: "Contacts"
            ToolButton { objectName: "headerButton"; width: 50; height: 50 }
        }
    }

    Module {
        id: headerlessModule
        width: 400
        height: 200
    }

    // A click on a module's empty space must not reach what lies beneath.
    MouseArea {
        id: beneath
        width: 100
        height: 100
        y: 420
        ModuleBase {
            id: moduleBase
            anchors.fill: parent
            fadeAnimationTarget: moduleBase
        }
    }

    ModuleHeaderBar {
        id: headerBar
        y: 540
        width: 600
        ToolButton { width: 50; height: 50 }
        ToolButton { width: 50; height: 50 }
    }

    ModuleHeader {
        id: moduleHeader
        x: 720
        y: 700
        width: 220
        text: "Preferences"
    }

    AnimatedLoader {
        id: loader
        x: 620
        y: 540
        width: 100
        height: 50
    }

    SignalSpy { id: loaderSpy; target: loader; signalName: "loaded" }

    Splitter {
        id: splitter
        x: 740
        width: 200
        height: 400

        property real heightAtRelease: -1
        onHandleReleased: heightAtRelease = firstPane.preferredHeight

        Rectangle {
            id: firstPane
            readonly property real preferredHeight: QQC.SplitView.preferredHeight
            function reset() { QQC.SplitView.preferredHeight = 200 }
            QQC.SplitView.preferredHeight: 200
            color: "wheat"
            Item { id: paneAnchor; y: 20 }
        }
        Rectangle {
            QQC.SplitView.fillHeight: true
            color: "tan"
        }
    }

    SignalSpy { id: releaseSpy; target: splitter; signalName: "handleReleased" }

    Column {
        id: sections
        x: 740
        y: 420
        width: 200
        ListSection1 { width: parent.width; text: "Favourites" }
        ListSection2 { width: parent.width; text: "Queues" }
        ListSection3 { width: parent.width; text: "Agents" }
    }

    SignalSpy { id: expandSpy; signalName: "expandClicked" }

    GroupBox2 {
        id: groupBox2
        x: 20
        y: 620
        title: "Call forwarding"
        Rectangle { width: 300; height: 30 }
        Rectangle { y: 40; width: 120; height: 20 }
    }

    GroupBox {
        id: groupBox
        x: 400
        y: 620
        width: 300
        title: "Audio devices"
        Rectangle { id: groupContent; implicitWidth: 100; implicitHeight: 30 }
    }

    TestCase {
        name: "Modules"
        when: windowShown

        property bool animationsBefore

        function initTestCase() {
            animationsBefore = shared.enableAnimations
        }

        function cleanup() {
            shared.enableAnimations = animationsBefore
            shared.fullscreenMode = false
        }

        function test_moduleFrameIsCentredAndAtMostMaximumWidth() {
            const frame = findChild(module, "moduleFrame")
            compare(frame.width, 800)
            compare(frame.x, 200)
            const content = findChild(module, "moduleContent")
            compare(content.width, 790)
            compare(content.mapToItem(module, 0, 0).y, moduleHeaderBar.height)
            // The header spans the frame, not the wider module: its buttons stay inside.
            compare(moduleHeaderBar.width, frame.width)
            const button = findChild(moduleHeaderBar, "headerButton")
            verify(button.mapToItem(frame, button.width, 0).x <= frame.width)
        }

        function test_moduleWithoutHeaderStartsBelowItsCorner() {
            const content = findChild(headerlessModule, "moduleContent")
            compare(content.mapToItem(headerlessModule, 0, 0).y, headerlessModule.radius)
            compare(content.height, 200 - headerlessModule.radius - 5)
        }

        function test_fullscreenDropsBorderCornersAndOffset() {
            const frame = findChild(module, "moduleFrame")
            shared.fullscreenMode = false
            compare(module.radius, module.style.radius)
            compare(frame.radius, module.style.radius)
            compare(frame.border.width, 1)
            compare(moduleHeaderBar.yOffset, -10)
            const back = findChild(moduleHeaderBar, "backButton")
            compare(back.y, -10)
            shared.fullscreenMode = true
            compare(module.radius, 0)
            compare(module.borderWidth, 0)
            compare(frame.radius, 0)
            compare(frame.border.width, 0)
            compare(moduleHeaderBar.yOffset, 0)
            compare(back.y, 0)
        }

        function test_moduleBaseSwallowsClicksAndTakesFocus() {
            const spy = createTemporaryObject(signalSpy, modules, { target: beneath, signalName: "clicked" })
            mouseClick(moduleBase)
            verify(moduleBase.activeFocus)
            compare(spy.count, 0)
        }

        function test_headerBarSides_data() {
            return [
                { tag: "centred", back: true, left: false, leftWidth: 64, titleX: 100 + 8, available: 600 - 200 - 16 },
                { tag: "centred without back", back: false, left: false, leftWidth: 14, titleX: 108, available: 384 },
                { tag: "left aligned with back stays centred", back: true, left: true, leftWidth: 64, titleX: 108, available: 384 },
                { tag: "on the left", back: false, left: true, leftWidth: 14, titleX: 14, available: 600 - 14 - 8 - 100 },
            ]
        }

        function test_headerBarSides(data) {
            headerBar.backButtonVisible = data.back
            headerBar.titleLeftAligned = data.left
            headerBar.title = "A title much longer than any header bar could ever show in full, so it is elided"
            compare(headerBar.titleOnLeft, data.back === false && data.left)
            compare(headerBar.leftWidth, data.leftWidth)
            compare(headerBar.rightWidth, 100)
            compare(headerBar.sideWidth, 100)
            compare(headerBar.availableTitleWidth, data.available)
            const title = findChild(headerBar, "title")
            compare(title.width, data.available)
            compare(title.x, data.titleX)
        }

        function test_headerBarBackButton() {
            headerBar.backButtonVisible = true
            const spy = createTemporaryObject(signalSpy, modules, { target: headerBar, signalName: "backClicked" })
            mouseClick(findChild(headerBar, "backButton"))
            compare(spy.count, 1)
        }

        function test_moduleHeaderCloseButton() {
            const close = findChild(moduleHeader, "closeButton")
            compare(close.visible, false)
            moduleHeader.closeButtonVisible = true
            compare(close.visible, true)
            // At the right edge once the row has made room for it.
            tryVerify(() => close.mapToItem(moduleHeader, 0, 0).x === moduleHeader.width - 44)
            const spy = createTemporaryObject(signalSpy, modules, { target: moduleHeader, signalName: "closeClicked" })
            mouseClick(close)
            compare(spy.count, 1)
            compare(moduleHeader.headerTextEndXPos, Math.floor(14 + findChild(moduleHeader, "title").implicitWidth))
        }

        function test_loaderWithoutAnimationsSwapsAtOnce() {
            shared.enableAnimations = false
            loader.load(Qt.resolvedUrl("FadeProbe.qml"), { name: "first" })
            compare(loader.item.name, "first")
            loader.load(Qt.resolvedUrl("FadeProbe.qml"), { name: "second" })
            compare(loader.item.name, "second")
            compare(loader.item.lowestOpacity, 1)
        }

        function test_loaderFadesOutThenIn() {
            shared.enableAnimations = false
            loader.load(Qt.resolvedUrl("FadeProbe.qml"), { name: "first" })
            shared.enableAnimations = true
            const first = loader.item
            loaderSpy.clear()
            loader.load(Qt.resolvedUrl("FadeProbe.qml"), { name: "second" })
            // The old view stays until it has faded out.
            compare(loader.item, first)
            compare(loaderSpy.count, 0)
            const outSpy = createTemporaryObject(signalSpy, modules, { target: first, signalName: "fadeOutFinished" })
            tryCompare(loaderSpy, "count", 1)
            compare(outSpy.count, 1)
            compare(loader.item.name, "second")
            compare(loader.item.lowestOpacity, 0)
            tryCompare(loader.item, "opacityNow", 1)
        }

        function test_loaderLoadsAtOnceWhenNothingIsLoaded() {
            shared.enableAnimations = true
            loader.source = ""
            loader.load(Qt.resolvedUrl("FadeProbe.qml"), { name: "only" })
            compare(loader.item.name, "only")
            compare(loader.item.lowestOpacity, 1)
        }

        // Drags the handle so that the first pane is `height` high, and lets go.
        function dragFirstPaneTo(height) {
            const from = firstPane.height + splitter.handleWidth / 2
            mousePress(splitter, 100, from)
            mouseMove(splitter, 100, (from + height + splitter.handleWidth / 2) / 2)
            mouseMove(splitter, 100, height + splitter.handleWidth / 2)
            compare(firstPane.height, height)
            mouseRelease(splitter, 100, height + splitter.handleWidth / 2)
        }

        function test_splitterSnaps_data() {
            return [
                { tag: "95 down to 80", height: 95, anchor: null, snapped: 85 },
                { tag: "105 up to 120", height: 105, anchor: null, snapped: 125 },
                { tag: "a tie goes up", height: 100, anchor: null, snapped: 125 },
                { tag: "measured from the anchor", height: 115, anchor: paneAnchor, snapped: 105 },
            ]
        }

        function test_splitterSnaps(data) {
            splitter.snapTo = 40
            splitter.snapAnchor = data.anchor
            firstPane.reset()
            releaseSpy.clear()
            splitter.heightAtRelease = -1
            dragFirstPaneTo(data.height)
            compare(releaseSpy.count, 0, "released before the pane has settled")
            tryCompare(releaseSpy, "count", 1)
            compare(splitter.heightAtRelease, data.snapped)
            tryCompare(firstPane, "height", data.snapped)
        }

        function test_splitterWithoutSnapReleasesAtOnce() {
            splitter.snapTo = 0
            firstPane.reset()
            releaseSpy.clear()
            dragFirstPaneTo(95)
            compare(releaseSpy.count, 1)
            compare(firstPane.height, 95)
        }

        function test_sectionExpandControl_data() {
            return [0, 1, 2].map(index => ({ tag: sections.children[index].text, index: index }))
        }

        function test_sectionExpandControl(data) {
            const section = sections.children[data.index]
            const area = findChild(section, "expandArea")
            expandSpy.target = section
            expandSpy.clear()
            compare(area.visible, true)
            compare(area.width, 40)
            compare(area.x + area.width, section.width)
            mouseClick(area)
            compare(expandSpy.count, 1)
            mouseClick(section, 20, section.height / 2)
            compare(expandSpy.count, 1, "only the control expands")
            const arrow = area.children[0]
            section.expanded = true
            compare(arrow.iconRotation, 0)
            section.expanded = false
            compare(arrow.iconRotation, -90)
            section.expanded = true
        }

        function test_groupBoxesFitTheirContent() {
            compare(groupBox2.implicitWidth, 300 + 40 + 20)
            compare(groupBox2.implicitHeight, 60 + 40 + 20)
            compare(groupContent.mapToItem(groupBox, 0, 0).y, 42)
            compare(groupContent.mapToItem(groupBox, 0, 0).x, 0)
            compare(groupBox.implicitHeight, 42 + 30)
        }

        function test_firstSectionHidesItsControlWhenNotExpandable() {
            const section = sections.children[0]
            section.expandable = false
            compare(findChild(section, "expandArea").visible, false)
            section.expandable = true
        }
    }

    Component {
        id: signalSpy
        SignalSpy {}
    }
}
