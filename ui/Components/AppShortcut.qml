import QtQuick
import zuv.objects 1.0
import zuv.settings

// Turns a shortcut of the user's table into a signal: the key sequence while
// the window has the focus, or the same keys typed inside a text field.
Item {
    id: appShortcut

    property string shortcutId: ""
    property ZUVShortcut shortcutObject: ZUVSettings.selectedUserShared
                                      ? ZUVSettings.selectedUserShared.findShortcut(shortcutId)
                                      : null
    property alias active: __shortcut.enabled

    signal activated()

    objectName: "appShortcut"
    visible: false

    Shortcut {
        id: __shortcut
        // Follows the record, so that a key recorded on the Keyboard page
        // works at once.
        sequence: appShortcut.shortcutObject ? appShortcut.shortcutObject.sequence : ""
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
