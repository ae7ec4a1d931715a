import QtQuick
import zuv.objects 1.0
import zuv.contacts

// A row of the full-screen grid: two entries side by side, a cell hidden
// when its entry is missing.
Row {
    id: gridRow

    required property ZUVContact contact1
    required property ZUVContact contact2

    // One of the cells was chosen; its entry is the selected one.
    signal cellSelected()

    height: 40

    ContactCellDelegate {
        objectName: "firstCell"
        width: gridRow.width / 2
        height: gridRow.height
        visible: gridRow.contact1 !== null
        contact: gridRow.contact1
        onSelected: gridRow.cellSelected()
    }

    ContactCellDelegate {
        objectName: "secondCell"
        width: gridRow.width / 2
        height: gridRow.height
        visible: gridRow.contact2 !== null
        contact: gridRow.contact2
        onSelected: gridRow.cellSelected()
    }
}
