import QtQuick
import Components as Components

// The cases of rootids.py against the program's root document: a name of
// the document's own, a member, a binding's name and a text pass; a name of
// the root document reached by scope fails.
Item {
    id: fixture

    property bool flag: false
    property QtObject sideMenu: null
    readonly property string text: "window.forceClose"
    readonly property bool throughTheShell: Components.Shell.hotkeyCapturing
    readonly property bool ownMember: fixture.sideMenu !== null
    readonly property bool ofTheWindow: Window.window !== null
    readonly property var picked: flag ? fixture : fixture.sideMenu
    readonly property var notFree: ({ window: 1, rootLoader: 2 })
    readonly property bool rootMember: window.isAuthorized // fails
    readonly property var rootId: rootLoader.item // fails
    readonly property bool asked: typeof zuvAuth === "undefined" // fails
    readonly property var inATernary: flag ? rootPage : null // fails

    Component.onCompleted: {
        const connectionWatchdog = 1
        flag = connectionWatchdog > 0
        [1, 2].forEach(restartAnswer => flag = restartAnswer > 1)
        updateWindowLoader.active = true // fails
    }
}
