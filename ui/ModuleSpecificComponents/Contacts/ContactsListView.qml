import QtQuick
import Components as Components
import zuv.contacts

// The list both contacts views share: the grid model's rows, animated as
// sections and departments collapse, with the expanded (current) row that
// a click toggles, Tab and Shift+Tab move and a search clears.
Components.AnimatedListView {
    id: contactsList

    // The row id of the expanded or current entry row; "" for none.
    property string expandedId: ""
    // Tab follows the keys only while the view is on screen.
    property bool keysFollowed: visible
    readonly property ZUVContactsModel grid: ZUVDirectory.contactsModel

    // A row became the expanded one: it is current and, unless a click on
    // one of its cells chose otherwise, its first entry is the selected one.
    signal rowExpanded(int index, var row)

    // Makes the row with that id the expanded one ("" collapses).
    function expandRow(rowId) {
        expandedId = rowId
        if (rowId === "")
            return
        const index = model.findIndex(rowId)
        if (index < 0)
            return
        currentIndex = index
        positionViewAtIndex(index, ListView.Contain)
        rowExpanded(index, model.qmlGetById(rowId))
    }

    function toggleRow(rowId) {
        expandRow(expandedId === rowId ? "" : rowId)
    }

    model: grid.currentModel
    animationDuration: 200
    flickDeceleration: 20000
    boundsBehavior: Flickable.StopAtBounds
    highlightFollowsCurrentItem: false
    headerPositioning: ListView.OverlayHeader
    header: Components.MoveTopButton {}

    onRowExpanded: (index, row) => ZUVDirectory.selectedContact = row?.contact ?? null

    Connections {
        target: ZUVDirectory
        function onSearchTextChanged() { contactsList.expandedId = "" }
    }

    Connections {
        target: Components.Shell.globalSignals
        enabled: contactsList.keysFollowed
        function onTabPressed() { contactsList.expandRow(contactsList.grid.nextContactId(contactsList.expandedId)) }
        function onBacktabPressed() { contactsList.expandRow(contactsList.grid.prevContactId(contactsList.expandedId)) }
    }
}
