import QtQuick

// The selected queue's waiting callers under a "CALLERS" header.
Rectangle {
    id: queueCallersModule
}
