import QtQuick
import zuv.objects 1.0
import zuv.calls
import Components as Components
import zuv.shell
import zuv.contacts

// The keyboard shortcuts of the contacts lists on the selected entry. All
// are off while a hot key is being recorded; the ones that dial or write
// wait for an empty search text, where the keys belong to the search bar.
Item {
    id: contactShortcuts

    required property ZUVContact selected
    // Whether the list shows: every shortcut but the call one needs it.
    property bool listShown: true

    readonly property bool __free: !Components.Shell.hotkeyCapturing && selected !== null
    readonly property bool __searchEmpty: (ZUVDirectory.searchText ?? "") === ""
    readonly property bool __onList: __free && listShown

    function __call(number) {
        if (number !== "")
            ZUVCalls.callsManager.call(number)
    }

    visible: false

    Components.AppShortcut {
        shortcutId: "callSelectedContact"
        active: contactShortcuts.__free && contactShortcuts.__searchEmpty
        onActivated: ZUVCalls.callsManager.callDefaultNumber()
    }

    Components.AppShortcut {
        shortcutId: "switchToContactInfo"
        active: contactShortcuts.__onList
        onActivated: ZUVShell.navigateTo("userDetails")
    }

    Shortcut {
        sequence: "Ctrl+M"
        enabled: contactShortcuts.__onList && contactShortcuts.__searchEmpty
        onActivated: contactShortcuts.__call(contactShortcuts.selected.firstMobileNumber())
    }

    Shortcut {
        sequence: "Ctrl+H"
        enabled: contactShortcuts.__onList && contactShortcuts.__searchEmpty
        onActivated: contactShortcuts.__call(contactShortcuts.selected.firstHomeNumber())
    }

    Shortcut {
        sequence: "Ctrl+W"
        enabled: contactShortcuts.__onList && contactShortcuts.__searchEmpty
        onActivated: contactShortcuts.__call(contactShortcuts.selected.firstWorkNumber())
    }

    Shortcut {
        sequence: "Ctrl+S"
        enabled: contactShortcuts.__onList && contactShortcuts.__searchEmpty
        onActivated: {
            const number = contactShortcuts.selected.firstMobileNumber()
            if (number !== "")
                ZUVShell.navigateTo("sms", { editorNumbersString: number, editorExpanded: true })
        }
    }

    Shortcut {
        sequence: "Ctrl+E"
        enabled: contactShortcuts.__onList
        onActivated: {
            const address = contactShortcuts.selected.firstEmailUrl()
            if (address.toString() !== "")
                Qt.openUrlExternally(address)
        }
    }
}
