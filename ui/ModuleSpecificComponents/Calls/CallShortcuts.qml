import QtQuick
import zuv.objects 1.0
import Components as Components

// The three call shortcuts of the user's table: answer (then search),
// hang up, hold or resume the selected call. Off while a hot key is being
// recorded.
Item {
    id: callShortcuts

    readonly property bool active: !Components.Shell.hotkeyCapturing
    // The calls manager, absent while the program runs without it.
    readonly property ZUVCalls __callsManager: ZUVApplication.modules.calls ?? null

    visible: false

    Components.AppShortcut {
        shortcutId: "answerIncomingCall"
        active: callShortcuts.active
        onActivated: {
            if (callShortcuts.__callsManager)
                callShortcuts.__callsManager.qmlAnswerSelectedOrFirstIncomingCall()
            Components.Shell.globalSignals?.activateSearchBar()
        }
    }

    Components.AppShortcut {
        shortcutId: "hangupCall"
        active: callShortcuts.active
        onActivated: {
            if (callShortcuts.__callsManager)
                callShortcuts.__callsManager.qmlHangupSelectedOrFirstCall()
        }
    }

    Components.AppShortcut {
        shortcutId: "toggleHoldCall"
        active: callShortcuts.active
        onActivated: {
            const selected = ZUVApplication.models.selectedCall
            if (selected)
                selected.toggleHold()
        }
    }
}
