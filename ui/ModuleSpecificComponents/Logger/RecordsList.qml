pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls as Controls
import Components as Components
import zuv.objects 1.0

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
    model: ZUVLog.visibleRecords

    Controls.ScrollIndicator.vertical: Components.ScrollIndicator {}

    // Qt 6.4's list makes its header in a context of its own, which a
    // component of this bound document refuses: the header is a document.
    header: Qt.createComponent("RecordsHeader.qml")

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
            ZUVLog.copyRowsToClipboard(recordsList.selectionFirst, recordsList.selectionLast)
            recordsList.selectionAnchor = -1
            recordsList.selectionEnd = -1
        }
        onRowClicked: row => {
            if (!recordsList.__pressStartedRange)
                ZUVLog.copyRowsToClipboard(row, row)
        }
    }
}
