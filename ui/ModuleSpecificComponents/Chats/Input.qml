import QtQuick

// The message field of the selected room.
Item {
    id: input

    // The zuv::chat written to.
    property var room: null

    function insertAtCursor(text) {
    }

    implicitHeight: 44
}
