import QtQuick

// Row of an agent.
Item {
    id: agentDelegate

    property QtObject member: null
    property bool rearrangeEnabled: false

    height: 52
}
