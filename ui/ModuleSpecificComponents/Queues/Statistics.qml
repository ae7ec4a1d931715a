import QtQuick

// The selected queue's statistic tiles.
Item {
    id: statistics

    implicitHeight: 0
}
