import QtQuick

// The column titles over the log viewer's records, as the list's header;
// as wide as the list, and of no width outside one.
Rectangle {
    z: 2
    width: ListView.view?.width ?? 0
    height: 20
    color: "#111111"

    Row {
        anchors.fill: parent

        RecordsHeaderCell { width: 60; text: qsTr("time") }
        RecordsHeaderCell { width: 200; text: qsTr("module name") }
        RecordsHeaderCell { width: 400; text: qsTr("description") }
        RecordsHeaderCell { width: Math.max(0, parent.width - 660); text: qsTr("data"); lastColumn: true }
    }
}
