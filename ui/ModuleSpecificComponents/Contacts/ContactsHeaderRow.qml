import QtQuick
import Styles
import zuv.enums 1.0
import zuv.utility 1.0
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

        Row {
            Components.ToolDropdown {
                objectName: "departmentFilter"
                width: 30
                height: 30
                visible: headerRow.filteringEnabled && headerRow.filterDepartments !== null
                style: CurrentStyle.object.toolButton5
                iconSource: ZUVUtility.getImage("filter_list.svg")
                iconSize: 18
                tip: qsTr("Filter departments")
                dropButtonVisible: false
                defaultButtonExpandsPopup: true
                closeOnItemClicked: false
                maxVisibleItems: headerRow.filterMaxVisible
                popupModel: headerRow.filterDepartments
                onClicked: itemId => {
                    headerRow.__shared.toggleDepartmentVisible(itemId)
                    headerRow.__grid.update()
                }
            }

            Components.ToolButton {
                objectName: "addContactButton"
                width: 30
                height: 30
                visible: headerRow.addContactVisible && headerRow.folderType === FolderType.HeaderContacts
                style: CurrentStyle.object.toolButton5
                iconSource: ZUVUtility.getImage("add.svg")
                iconSize: 18
                tip: qsTr("Add contact")
                onClicked: {
                    headerRow.__diagnostics.sendDiagnosticsText("createContact")
                    ZUVShell.navigateTo("contactCreator", { initNumber: "" })
                }
            }
        }
    }
}
