import QtQuick
import zuv.objects 1.0
import zuv.calls
import Components as Components

// The three call shortcuts of the user's table: answer (then search),
// hang up, hold or resume the selected call. Off while a hot key is being
// recorded.
Item {
    id: callShortcuts

    readonly property bool active: !Components.Shell.hotkeyCapturing

    visible: false

    Components.AppShortcut {
        shortcutId: "answerIncomingCall"
        active: callShortcuts.active
        onActivated: {
            ZUVCalls.callsManager.qmlAnswerSelectedOrFirstIncomingCall()
            Components.Shell.globalSignals?.activateSearchBar()
        }
    }

    Components.AppShortcut {
        shortcutId: "hangupCall"
        active: callShortcuts.active
        onActivated: ZUVCalls.callsManager.qmlHangupSelectedOrFirstCall()
    }

    Components.AppShortcut {
        shortcutId: "toggleHoldCall"
        active: callShortcuts.active
        onActivated: {
            const selected = ZUVCalls.selectedCall
            if (selected)
                selected.toggleHold()
        }
    }
}
