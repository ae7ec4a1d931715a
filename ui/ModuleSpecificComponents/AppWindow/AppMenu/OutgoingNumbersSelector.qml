pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import zuv.objects 1.0
import zuv.calls

// The third page: "As profile" drops the selected display number; a number
// opens the display time page for it.
ColumnLayout {
    id: outgoingNumbersSelector

    signal pageRequested(int page)
    signal close()
    signal numberChosen(QtObject number)

    function __useProfileNumber() {
        const selected = ZUVCalls.selectedOutgoingNumber as ZUVOutgoingNumber
        if (selected) {
            selected.activate(false)
            ZUVCalls.selectedOutgoingNumber = null
        }
        close()
    }

    spacing: 2

    MenuHeader {
        Layout.fillWidth: true
        text: qsTr("Select number")
        backVisible: true
        onBackClicked: outgoingNumbersSelector.pageRequested(0)
    }

    MenuItem {
        objectName: "__asProfile"
        Layout.fillWidth: true
        clickable: true
        text: qsTr("As profile")
        onClicked: outgoingNumbersSelector.__useProfileNumber()
    }

    Repeater {
        model: ZUVCalls.outgoingNumbers

        MenuItem {
            required property ZUVOutgoingNumber listItem

            Layout.fillWidth: true
            clickable: true
            // A removed row can outlive its item for a moment.
            text: listItem?.label ?? ""
            onClicked: outgoingNumbersSelector.numberChosen(listItem)
        }
    }
}
