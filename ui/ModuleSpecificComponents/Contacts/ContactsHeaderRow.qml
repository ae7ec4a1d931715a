import QtQuick
import zuv.enums 1.0
import Components as Components
import "../../Diagnostics.js" as Diagnostics
import zuv.shell
import zuv.objects
import zuv.settings
import zuv.contacts

// A section or department header of the contacts grid and the member
// picker. Sections collapse through the grid model; the Users section can
// filter departments, the Contacts section can offer adding a contact.
Item {
    id: headerRow

    // The script as a value: the linter cannot follow its members.
    readonly property var __diagnostics: Diagnostics

    required property string header
    required property string departmentName
    required property string departmentId
    required property bool filteringEnabled
    required property int folderType
    // Headers of the member picker do not collapse.
    property bool expandable: true
    // The departments the Users filter lists (null: no filter button).
    property var filterDepartments: null
    property int filterMaxVisible: 6
    property bool addContactVisible: false

    readonly property ZUVContactsModel __grid: ZUVDirectory.contactsModel
    readonly property ZUVUserRecord __shared: ZUVSettings.selectedUserShared
    readonly property bool isDepartment: departmentName !== ""
    property bool __departmentExpanded: true
    // Read again whenever the stored list of collapsed sections changes.
    readonly property bool __sectionExpanded: (__shared?.collapsedFolders ?? []) !== null
                                              && !__grid.isFolderCollapsed(header)

    function __readDepartmentState() {
        __departmentExpanded = !(__shared?.isDepartmentCollapsed(departmentId) ?? false)
    }

    implicitHeight: isDepartment ? 32 : 42
    Component.onCompleted: __readDepartmentState()
    onDepartmentIdChanged: __readDepartmentState()

    Connections {
        target: headerRow.__grid
        enabled: headerRow.isDepartment
        function onCollapsedDepartmentsChanged() { headerRow.__readDepartmentState() }
    }

    Components.ListSection1 {
        id: section
        objectName: headerRow.isDepartment ? "departmentHeader" : "sectionHeader"
        anchors.fill: parent
        text: headerRow.isDepartment ? headerRow.departmentName : headerRow.header
        fontSize: headerRow.isDepartment ? 11 : 12
        expandable: headerRow.expandable
        expanded: headerRow.isDepartment ? headerRow.__departmentExpanded
                                         : headerRow.__sectionExpanded
        additionalButtons: headerRow.isDepartment ? null : sectionButtons
        onExpandClicked: {
            if (headerRow.isDepartment)
                headerRow.__grid.collapseDepartment(expanded, headerRow.departmentId)
            else
                headerRow.__grid.expandFolder(expanded, headerRow.header)
        }
    }

    Component {
        id: sectionButtons

        ContactsSectionButtons {}
    }

    // The loaded buttons cannot read this document: they are told from here.
    Binding {
        target: section.buttons
        property: "filterShown"
        value: headerRow.filteringEnabled && headerRow.filterDepartments !== null
    }
    Binding {
        target: section.buttons
        property: "filterDepartments"
        value: headerRow.filterDepartments
    }
    Binding {
        target: section.buttons
        property: "filterMaxVisible"
        value: headerRow.filterMaxVisible
    }
    Binding {
        target: section.buttons
        property: "addShown"
        value: headerRow.addContactVisible && headerRow.folderType === FolderType.HeaderContacts
    }

    Connections {
        target: section.buttons as ContactsSectionButtons
        function onDepartmentToggled(itemId: string) {
            headerRow.__shared.toggleDepartmentVisible(itemId)
            headerRow.__grid.update()
        }
        function onAddRequested() {
            headerRow.__diagnostics.sendDiagnosticsText("createContact")
            ZUVShell.navigateTo("contactCreator", { initNumber: "" })
        }
    }
}
