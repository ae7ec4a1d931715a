import QtQuick

// The agent's message field.
Item {
    id: input

    // The zuv::webchatSession written to.
    property var session: null
}
