import QtQuick

// The operator layout's waiting callers beside the call history.
Rectangle {
    id: callersAndHistory

    objectName: "callersAndHistory"
}
