import QtQuick
import QtQuick.Controls as Controls
import Components as Components

// The log viewer's records, newest first, through the module filter. A click
// copies one row; a Shift-drag copies the rows from the pressed one to the
// one under the pointer.
ListView {
    id: recordsList

    // The Shift-drag's rows, -1 when none is going on.
    property int selectionAnchor: -1
    property int selectionEnd: -1
    readonly property int selectionFirst: Math.min(selectionAnchor, selectionEnd)
    readonly property int selectionLast: Math.max(selectionAnchor, selectionEnd)
    property bool __pressStartedRange: false

    function jumpToBeginning() {
        positionViewAtBeginning()
    }

    function jumpToEnd() {
        positionViewAtEnd()
    }

    clip: true
    boundsBehavior: Flickable.StopAtBounds
    headerPositioning: ListView.OverlayHeader
    model: tolvenLog.visibleRecords

    Controls.ScrollIndicator.vertical: Components.ScrollIndicator {}

    header: Rectangle {
        z: 2
        width: recordsList.width
        height: 20
        color: "#111111"

        Row {
            anchors.fill: parent

            RecordsHeaderCell { width: 60; text: qsTr("time") }
            RecordsHeaderCell { width: 200; text: qsTr("module name") }
            RecordsHeaderCell { width: 400; text: qsTr("description") }
            RecordsHeaderCell { width: Math.max(0, recordsList.width - 660); text: qsTr("data"); lastColumn: true }
        }
    }

    delegate: RecordDelegate {
        width: recordsList.width
        selected: recordsList.selectionAnchor >= 0 && index >= recordsList.selectionFirst
                  && index <= recordsList.selectionLast
        onRowPressed: (row, extendsRange) => {
            recordsList.__pressStartedRange = extendsRange
            if (extendsRange) {
                recordsList.selectionAnchor = row
                recordsList.selectionEnd = row
            }
        }
        onPointerMoved: position => {
            if (recordsList.selectionAnchor < 0)
                return
            const inContent = recordsList.contentItem.mapFromItem(null, position.x, position.y)
            const row = recordsList.indexAt(inContent.x, inContent.y)
            if (row >= 0)
                recordsList.selectionEnd = row
        }
        onRowReleased: {
            if (recordsList.selectionAnchor < 0)
                return
            tolvenLog.copyRowsToClipboard(recordsList.selectionFirst, recordsList.selectionLast)
            recordsList.selectionAnchor = -1
            recordsList.selectionEnd = -1
        }
        onRowClicked: row => {
            if (!recordsList.__pressStartedRange)
                tolvenLog.copyRowsToClipboard(row, row)
        }
    }
}
