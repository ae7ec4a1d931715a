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
            height: rowLoader.status === Loader.Ready ? rowLoader.height
                                                      : isEntry ? 52 : listItem.departmentName !== "" ? 32 : 42

            Loader {
                id: rowLoader
                width: parent.width
                sourceComponent: rowDelegate.isEntry ? (rowDelegate.listItem.contact ? entryRow : null) : headerRow
            }

            Component {
                id: headerRow

                Contacts.ContactsHeaderRow {
                    header: rowDelegate.listItem.header
                    departmentName: rowDelegate.listItem.departmentName
                    departmentId: rowDelegate.listItem.departmentId
                    filteringEnabled: rowDelegate.listItem.filteringEnabled
                    folderType: rowDelegate.listItem.folderType
                    filterDepartments: ZUVSettings.selectedUserShared.sortedDepartments ?? null
                }
            }

            Component {
                id: entryRow

                Contacts.ExtContactDelegate {
                    contact: rowDelegate.listItem.contact
                    expanded: contactRows.expandedId === rowDelegate.listItem.id
                    onToggled: contactRows.toggleRow(rowDelegate.listItem.id)
                }
            }
        }
    }
}
