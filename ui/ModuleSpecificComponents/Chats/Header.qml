import QtQuick

// The selected room's name, avatar and actions.
Item {
    id: header

    // The zuv::chat shown.
    property var room: null

    implicitHeight: 72
}
