import QtQuick

// The selected chat: header, messages and input, sliding down from the strip.
Item {
    id: webchatDetails

    property bool isOpen: false
    readonly property var session: ZUVApplication.models.selectedWebchatSession

    function open() { isOpen = true }
    function close() { isOpen = false }
}
