import QtQuick

// The strip of live chats across the dashboard: a tab per held chat and the
// button that takes the next waiting one.
Item {
    id: webchats

    objectName: "webchats"

    readonly property bool isInitialized: ZUVApplication.modules.webchatSessions.isInitialized
    // The details panel, placed by whoever holds the strip.
    property WebchatDetails details: null

    height: 0
    visible: false
}
