import QtQuick

// A small icon with a text beside it, the building block of the queue rows.
Item {
    id: queueProperty

    property string tip: ""
    property url iconSource
    property int iconSize: 16
    property string text: ""
    property int spacing: 4

    signal clicked()

    implicitWidth: 40
    implicitHeight: 16
}
