pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls as Controls
import Styles
import zuv.components 1.0
import zuv.objects 1.0
import Components as Components
import zuv.settings

// The account's keyboard shortcuts by category. "Change" captures a new key
// combination for an editable shortcut while the message box is open; OK
// takes it unless another shortcut has it already.
Item {
    id: keyboardPage

    readonly property ZUVUserRecord __record: ZUVSettings.selectedUserShared
    // The shortcut being changed (empty: no capture runs) and the keys
    // captured for it so far, at first its current display text.
    property string __capturedShortcutId: ""
    property string __capturedSequence: ""

    function __prompt() {
        if (__record && __record.isShortcutSequenceInUse(__capturedSequence))
            return qsTr("Keyboard Shortcut (%1) is already in use. Please select another one.").arg(__capturedSequence)
        return qsTr("Please select keyboard shortcut. The current one is: %1").arg(__capturedSequence)
    }

    function __startCapture(shortcutItem) {
        __keyCapture.enabled = true
        Components.Shell.hotkeyCapturing = true
        __capturedSequence = shortcutItem.displayText
        __capturedShortcutId = shortcutItem.id
        Components.Shell.madeMessageBox()?.show(qsTr("Select Keyboard Shortcut"), __prompt(), true, true, __captureAnswer)
        // After the box has opened: it takes the focus when it opens.
        __keyCapture.forceActiveFocus()
    }

    function __capture(sequence) {
        __capturedSequence = sequence
        Components.Shell.messageBox?.setText(__prompt())
    }

    // Every way the capture ends (OK, Cancel, the box closed otherwise, the
    // page unloaded) gives the window its shortcuts back.
    function __endCapture() {
        __captureAnswer.enabled = false
        __keyCapture.enabled = false
        Components.Shell.hotkeyCapturing = false
        __capturedShortcutId = ""
    }

    function __applyCapture() {
        const shortcutItem = __record ? __record.findShortcut(__capturedShortcutId) : null
        const sequence = __capturedSequence
        __endCapture()
        if (shortcutItem && !__record.isShortcutSequenceInUse(sequence))
            shortcutItem.setNewSequence(sequence)
    }

    Component.onDestruction: {
        if (__capturedShortcutId === "")
            return
        const boxIsOurs = Components.Shell.messageBox?.connector === __captureAnswer
        __endCapture()
        if (boxIsOurs)
            Components.Shell.messageBox?.close()
    }

    ZUVHotkey {
        id: __keyCapture
        objectName: "keyCapture"
        enabled: false
        onSequencePressed: sequence => keyboardPage.__capture(sequence)
        // The box does not see the keys while they are captured; Escape
        // still closes it, which cancels.
        Keys.onEscapePressed: Components.Shell.messageBox?.close()
    }

    Connections {
        id: __captureAnswer
        target: null
        enabled: false
        function onOkClicked() {
            keyboardPage.__applyCapture()
        }
        function onCancelClicked() {
            keyboardPage.__endCapture()
        }
    }

    Connections {
        id: __resetAnswer
        target: null
        enabled: false
        function onOkClicked() {
            __resetAnswer.enabled = false
            keyboardPage.__record?.resetShortcutsToDefaults()
        }
    }

    ListView {
        id: __shortcutList
        objectName: "shortcutList"
        anchors.top: parent.top
        anchors.topMargin: 20
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: __resetButton.top
        anchors.bottomMargin: 12
        clip: true
        model: keyboardPage.__record?.visibleShortcuts ?? null
        section.property: "listItem.category"
        section.delegate: ShortcutSection {}
        delegate: ShortcutRow {
            required property ZUVShortcut listItem
            width: ListView.view.width
            shortcutItem: listItem
            onChangeClicked: keyboardPage.__startCapture(listItem)
        }

        Controls.ScrollIndicator.vertical: Components.ScrollIndicator {}
    }

    Components.RectButton {
        id: __resetButton
        objectName: "resetButton"
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 12
        enabled: keyboardPage.__record !== null
        style: CurrentStyle.object.button2
        text: qsTr("Reset to defaults")
        onClicked: Components.Shell.madeMessageBox()?.show(qsTr("Reset Keyboard Shortcuts"),
                                                           qsTr("All keyboard shortcuts go back to their defaults. Continue?"),
                                                           true, true, __resetAnswer)
    }
}
