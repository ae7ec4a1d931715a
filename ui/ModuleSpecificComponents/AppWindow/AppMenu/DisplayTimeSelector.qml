import QtQuick
import QtQuick.Layouts
import zuv.objects 1.0
import zuv.calls

// The fourth page: how long the chosen number is shown to the called party.
ColumnLayout {
    id: displayTimeSelector

    property ZUVOutgoingNumber number: null

    signal pageRequested(int page)
    signal close()

    function __always() {
        ZUVCalls.selectedOutgoingNumber = number
        ZUVCalls.previousSelectedOutgoingNumber = null
        number.activate(true)
        close()
    }

    // The number reverts to the previous one after the next call.
    function __nextCall() {
        ZUVCalls.previousSelectedOutgoingNumber = ZUVCalls.selectedOutgoingNumber
        ZUVCalls.selectedOutgoingNumber = number
        number.nextCall(true)
        close()
    }

    spacing: 2

    MenuHeader {
        Layout.fillWidth: true
        text: qsTr("Select display time")
        backVisible: true
        onBackClicked: displayTimeSelector.pageRequested(2)
    }

    MenuItem {
        Layout.fillWidth: true
        clickable: displayTimeSelector.number !== null
        text: qsTr("Always")
        onClicked: displayTimeSelector.__always()
    }

    MenuItem {
        Layout.fillWidth: true
        clickable: displayTimeSelector.number !== null
        text: qsTr("Next call")
        tip: qsTr("The display number is active for the next call or 30 seconds\nthen reverts to the previously selected number.")
        onClicked: displayTimeSelector.__nextCall()
    }
}
