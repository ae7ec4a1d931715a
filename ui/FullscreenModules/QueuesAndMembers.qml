import QtQuick

// The operator layout's queues with the selected queue's agents.
Rectangle {
    id: queuesAndMembers

    objectName: "queuesAndMembers"
}
