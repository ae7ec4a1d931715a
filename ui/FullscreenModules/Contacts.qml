pragma ComponentBehavior: Bound

import QtQuick
import zuv.objects 1.0
import ModuleSpecificComponents.Contacts as Contacts
import zuv.settings
import zuv.contacts

// The contacts grid of the full-screen layout: two entries a row, or one
// wide entry a row in the slim mode; a click on a cell selects its entry
// and makes its row the current one.
Item {
    id: contacts

    objectName: "contactsGrid"

    readonly property ZUVUserRecord __shared: ZUVSettings.selectedUserShared
    readonly property bool slim: (__shared?.fullscreenMode ?? false) && (__shared?.fullscreenContactsSlimMode ?? false)
    readonly property alias expandedId: gridRows.expandedId
    readonly property alias list: gridRows

    // The grid rebuilds with one or two entries a row, in another list.
    onSlimChanged: {
        gridRows.grid.update()
        gridRows.model = gridRows.grid.currentModel
    }

    Contacts.ContactShortcuts {
        selected: ZUVDirectory.selectedContact as ZUVContact
        listShown: contacts.visible
    }

    Contacts.ContactsListView {
        id: gridRows
        objectName: "gridRows"
        anchors.fill: parent
        spacing: 1

        delegate: Item {
            id: rowDelegate

            required property var listItem
            readonly property bool isEntry: listItem.header === "" && listItem.departmentName === ""

            width: gridRows.width
            // Inside the dashboard's asynchronous load the row's content comes
            // later: until then the row keeps about its height, or the view
            // would make rows for the whole directory to fill its height.
            height: rowContent.height > 0 ? rowContent.height
                                          : isEntry ? 40 : listItem.departmentName !== "" ? 32 : 42

            // A click on a cell keeps that cell's entry selected.
            function cellSelected() {
                const selected = ZUVDirectory.selectedContact
                gridRows.expandRow(listItem.id)
                ZUVDirectory.selectedContact = selected
            }

            // Repeaters rather than a loader: a loader refuses the bound rows.
            Column {
                id: rowContent
                width: parent.width

                Repeater {
                    model: rowDelegate.isEntry ? 0 : 1

                    Contacts.ContactsHeaderRow {
                        width: rowContent.width
                        header: rowDelegate.listItem.header
                        departmentName: rowDelegate.listItem.departmentName
                        departmentId: rowDelegate.listItem.departmentId
                        filteringEnabled: rowDelegate.listItem.filteringEnabled
                        folderType: rowDelegate.listItem.folderType
                        filterDepartments: contacts.__shared?.departments ?? null
                        filterMaxVisible: 8
                        addContactVisible: true
                    }
                }

                Repeater {
                    model: rowDelegate.isEntry && rowDelegate.listItem.contact1 !== null && contacts.slim ? 1 : 0

                    Contacts.SlimContactDelegate {
                        width: rowContent.width
                        contact: rowDelegate.listItem.contact1
                        onSelected: rowDelegate.cellSelected()
                    }
                }

                Repeater {
                    model: rowDelegate.isEntry && rowDelegate.listItem.contact1 !== null && !contacts.slim ? 1 : 0

                    Contacts.ContactsGridRowItem {
                        width: rowContent.width
                        contact1: rowDelegate.listItem.contact1
                        contact2: rowDelegate.listItem.contact2
                        onCellSelected: rowDelegate.cellSelected()
                    }
                }
            }
        }
    }
}
