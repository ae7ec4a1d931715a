import QtQuick

// Header of the queue details: title, opening state and tool buttons.
Item {
    id: queueHeader

    property bool showHistory: false
    property bool membersRearrangePermitted: false
    property bool membersRearrangeEnabled: false

    implicitHeight: 56
}
