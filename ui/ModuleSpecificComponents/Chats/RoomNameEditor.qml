import QtQuick
import QtQuick.Controls

// The field that renames the selected room.
Popup {
    id: editor

    // The zuv::chat renamed.
    property var room: null
}
