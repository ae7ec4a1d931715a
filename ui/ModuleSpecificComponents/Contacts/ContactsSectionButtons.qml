import QtQuick
import Styles
import zuv.utility 1.0
import Components as Components

// The buttons of a contacts section header: the Users section's department
// filter and the Contacts section's add button. The section's header, which
// loads them, tells them what to show and acts on their requests.
Row {
    id: sectionButtons

    property bool filterShown: false
    property var filterDepartments: null
    property int filterMaxVisible: 6
    property bool addShown: false

    signal departmentToggled(string itemId)
    signal addRequested()

    Components.ToolDropdown {
        objectName: "departmentFilter"
        width: 30
        height: 30
        visible: sectionButtons.filterShown
        style: CurrentStyle.object.toolButton5
        iconSource: ZUVUtility.getImage("filter_list.svg")
        iconSize: 18
        tip: qsTr("Filter departments")
        dropButtonVisible: false
        defaultButtonExpandsPopup: true
        closeOnItemClicked: false
        maxVisibleItems: sectionButtons.filterMaxVisible
        popupModel: sectionButtons.filterDepartments
        onClicked: itemId => sectionButtons.departmentToggled(itemId)
    }

    Components.ToolButton {
        objectName: "addContactButton"
        width: 30
        height: 30
        visible: sectionButtons.addShown
        style: CurrentStyle.object.toolButton5
        iconSource: ZUVUtility.getImage("add.svg")
        iconSize: 18
        tip: qsTr("Add contact")
        onClicked: sectionButtons.addRequested()
    }
}
