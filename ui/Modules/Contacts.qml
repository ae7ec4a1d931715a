pragma ComponentBehavior: Bound

import QtQuick
import zuv.objects 1.0
import ModuleSpecificComponents.Contacts as Contacts
import zuv.settings
import zuv.contacts

// The contacts tab of the classic dashboard: sections, departments and
// entries of the directory, one entry a row; a click expands an entry and
// selects it.
Item {
    id: contacts

    objectName: "contacts"

    readonly property alias expandedId: contactRows.expandedId
    readonly property alias list: contactRows

    Contacts.ContactShortcuts {
        selected: ZUVDirectory.selectedContact as ZUVContact
        listShown: contacts.visible
    }

    Contacts.ContactsListView {
        id: contactRows
        objectName: "contactRows"
        anchors.fill: parent


        delegate: Item {
            id: rowDelegate

            required property var listItem
            required property int index
            readonly property bool isEntry: listItem.header === "" && listItem.departmentName === ""

            width: contactRows.width
            // Inside the dashboard's asynchronous load the row's content comes
            // later: until then the row keeps about its height, or the view
            // would make rows for the whole directory to fill its height.
            height: rowContent.height > 0 ? rowContent.height
                                          : isEntry ? 52 : listItem.departmentName !== "" ? 32 : 42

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
                        filterDepartments: ZUVSettings.selectedUserShared.sortedDepartments ?? null
                    }
                }

                Repeater {
                    model: rowDelegate.isEntry && rowDelegate.listItem.contact ? 1 : 0

                    Contacts.ExtContactDelegate {
                        width: rowContent.width
                        contact: rowDelegate.listItem.contact
                        expanded: contactRows.expandedId === rowDelegate.listItem.id
                        onToggled: contactRows.toggleRow(rowDelegate.listItem.id)
                    }
                }
            }
        }
    }
}
