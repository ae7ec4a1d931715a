import QtQuick

// "+N" over a room's avatar: the members besides the first.
Item {
    id: counter

    property int count: 0
}
