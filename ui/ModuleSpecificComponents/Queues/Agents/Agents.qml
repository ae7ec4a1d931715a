import QtQuick

// The selected queue's agents.
ListView {
    id: agents

    property bool rearrangeEnabled: false
    readonly property int snapStep: 52

    objectName: "queueMembers"
}
