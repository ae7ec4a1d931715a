import QtQuick

// The selected chat's visitor input, with return and end.
Item {
    id: header

    // The zuv::webchatSession shown.
    property var session: null

    signal closeRequested()
}
