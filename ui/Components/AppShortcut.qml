import QtQuick

// Turns a shortcut of the user's table into a signal: the key sequence while
// the window has the focus, or the same keys typed inside a text field.
Item {
    id: appShortcut

    property string shortcutId: ""
    property QtObject shortcutObject: ZUVApplication.settings.selectedUserShared
                                      ? ZUVApplication.settings.selectedUserShared.findShortcut(shortcutId)
                                      : null
    property alias active: __shortcut.enabled

    signal activated()

    function __takeSequence() {
        // Taken once per look-up; a record's later edits arrive with the next one.
        __shortcut.sequence = shortcutObject ? shortcutObject.sequence : ""
    }

    objectName: "appShortcut"
    visible: false

    onShortcutObjectChanged: __takeSequence()
    Component.onCompleted: __takeSequence()

    Shortcut {
        id: __shortcut
        onActivated: appShortcut.activated()
    }

    // An inactive shortcut is off however its keys arrive.
    Connections {
        target: appShortcut.shortcutObject
        enabled: appShortcut.active
        function onTriggeredByTextInput() {
            appShortcut.activated()
        }
    }
}
