pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls as Controls
import Styles
import zuv.objects 1.0
import zuv.utility 1.0
import Components as Components
import zuv.contacts

// The member picker of the chat and queue views over the grid model's
// picker rows, which the host fills beforehand. By keyboard: Up and Down
// choose a row, Enter ticks it (or, where ticking is off, adds or removes
// it), Ctrl+Enter adds the ticked users, Escape closes.
Components.Popup {
    id: selectorPopup

    property bool multiSelection: true
    property bool removeEnabled: true
    property bool addEnabled: true
    property bool removeVisible: true
    property bool addVisible: true
    property string addButtonText: qsTr("Add member(s)")
    // The ticked users: {"userId", "userName"}, each id once.
    property var usersToAdd: []
    readonly property var visibleUsersToAdd: usersToAdd.slice(0, maxVisibleUsers)
    readonly property int maxVisibleUsers: 5
    readonly property int contactDelegateHeight: 76
    readonly property var grid: ZUVDirectory.contactsModel

    function isTicked(userId) {
        return usersToAdd.some(user => user.userId === userId)
    }

    function setTicked(entry, ticked) {
        const others = usersToAdd.filter(user => user.userId !== entry.id)
        usersToAdd = ticked ? others.concat([{ userId: entry.id, userName: entry.name + " " + entry.surname }]) : others
    }

    function joinTicked() {
        if (usersToAdd.length === 0)
            return
        const ids = usersToAdd.map(user => user.userId)
        usersToAdd = []
        grid.joinMembers(ids)
        close()
    }

    function __tickable(entry) {
        return multiSelection && addEnabled && !entry.isMember
    }

    function __act(entry) {
        if (entry.isMember) {
            if (!removeVisible || !removeEnabled)
                return
            grid.removeMember(entry.id)
        } else {
            if (!addVisible || !addEnabled)
                return
            usersToAdd = []
            grid.joinMember(entry.id)
        }
        close()
    }

    // The entry of the picker's row; null for a header row.
    function __entryAt(index) {
        const row = index >= 0 ? grid.popupModel.qmlGetByIndex(index) : null
        return row && row.header === "" && row.departmentName === "" ? row.contact : null
    }

    function __enterOnCurrent() {
        const entry = __entryAt(memberRows.currentIndex)
        if (entry === null)
            return
        if (__tickable(entry))
            setTicked(entry, !isTicked(entry.id))
        else
            __act(entry)
    }

    function __enter(event) {
        if (event.modifiers & Qt.ControlModifier)
            joinTicked()
        else
            __enterOnCurrent()
    }

    function __moveCurrent(step) {
        let index = memberRows.currentIndex
        do {
            index += step
        } while (index >= 0 && index < memberRows.count && __entryAt(index) === null)
        if (index >= 0 && index < memberRows.count) {
            memberRows.currentIndex = index
            memberRows.positionViewAtIndex(index, ListView.Contain)
        }
    }

    closePolicy: Controls.Popup.CloseOnEscape | Controls.Popup.CloseOnReleaseOutside

    onAboutToShow: {
        usersToAdd = []
        // The model may keep the text of an earlier picker.
        searchField.text = ""
        grid.popupSearchText = ""
        memberRows.currentIndex = -1
    }
    onOpened: searchField.forceActiveFocus()

    Column {
        width: 300
        spacing: 8

        Components.LineEdit {
            id: searchField
            objectName: "pickerSearch"
            width: parent.width
            placeholderText: qsTr("Search")
            onTextChanged: selectorPopup.grid.popupSearchText = text
            Keys.onDownPressed: selectorPopup.__moveCurrent(1)
            Keys.onUpPressed: selectorPopup.__moveCurrent(-1)
            Keys.onReturnPressed: event => selectorPopup.__enter(event)
            Keys.onEnterPressed: event => selectorPopup.__enter(event)
        }

        Flow {
            objectName: "tickedBand"
            width: parent.width
            spacing: 4
            visible: selectorPopup.usersToAdd.length > 0

            Repeater {
                model: selectorPopup.visibleUsersToAdd

                Components.Label {
                    required property var modelData
                    text: modelData.userName
                    textFormat: Text.PlainText
                    padding: 4
                    font.pixelSize: 12
                }
            }

            Components.Label {
                objectName: "moreTicked"
                visible: selectorPopup.usersToAdd.length > selectorPopup.maxVisibleUsers
                text: "+" + (selectorPopup.usersToAdd.length - selectorPopup.maxVisibleUsers)
                padding: 4
                font.pixelSize: 12
            }

            Components.RectButton {
                objectName: "addTickedButton"
                text: selectorPopup.addButtonText
                onClicked: selectorPopup.joinTicked()
            }
        }

        ListView {
            id: memberRows
            objectName: "memberRows"
            width: parent.width
            height: Math.min(contentHeight, selectorPopup.maxVisibleUsers * selectorPopup.contactDelegateHeight)
            clip: true
            model: selectorPopup.grid.popupModel
            boundsBehavior: Flickable.StopAtBounds

            delegate: Item {
                id: memberRow

                required property var listItem
                required property int index
                readonly property ZUVContact entry: listItem.header === "" && listItem.departmentName === ""
                                                    ? listItem.contact : null

                width: memberRows.width
                height: entry ? selectorPopup.contactDelegateHeight : headerColumn.height

                // Repeaters rather than loaders: a loader refuses the bound rows.
                Column {
                    id: headerColumn
                    width: parent.width

                    Repeater {
                        model: memberRow.entry === null ? 1 : 0

                        ContactsHeaderRow {
                            width: headerColumn.width
                            header: memberRow.listItem.header
                            departmentName: memberRow.listItem.departmentName
                            departmentId: memberRow.listItem.departmentId
                            filteringEnabled: false
                            folderType: memberRow.listItem.folderType
                            expandable: false
                        }
                    }
                }

                Repeater {
                    model: memberRow.entry !== null ? 1 : 0

                    ContactDelegate {
                        id: memberEntry

                        // The row outlives its entry for a moment when the list changes.
                        readonly property bool member: memberRow.entry?.isMember ?? false

                        anchors.fill: parent
                        contact: memberRow.entry
                        current: memberRows.currentIndex === memberRow.index

                        Components.CheckBox {
                            objectName: "tickBox"
                            visible: selectorPopup.__tickable(memberRow.entry)
                            checked: selectorPopup.usersToAdd.some(user => user.userId === memberRow.entry?.id)
                            onToggled: selectorPopup.setTicked(memberRow.entry, checked)
                        }

                        Components.RoundButton {
                            objectName: "memberButton"
                            size: 34
                            visible: memberEntry.member ? selectorPopup.removeVisible : selectorPopup.addVisible
                            enabled: memberEntry.member ? selectorPopup.removeEnabled : selectorPopup.addEnabled
                            iconSource: ZUVUtility.getImage(memberEntry.member ? "person_remove.svg" : "person_add.svg")
                            tip: memberEntry.member ? qsTr("Remove member") : qsTr("Add member")
                            onClicked: selectorPopup.__act(memberRow.entry)
                        }
                    }
                }
            }
        }
    }
}
