import QtQuick

// Opens the contact selector that starts a new room.
Item {
    id: button

    implicitHeight: 28
}
