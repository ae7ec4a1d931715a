import QtQuick

// The hide/show/sort page over the queues list.
Rectangle {
    id: queuesPreferences

    signal back()
}
