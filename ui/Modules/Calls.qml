import QtQuick
import QtQuick.Layouts
import Styles
import zuv.objects 1.0
import zuv.calls
import Components as Components
import ModuleSpecificComponents.Calls as Calls

// The calls tab of the classic dashboard: the live calls, newest first as
// the call list keeps them, with the call shortcuts.
ColumnLayout {
    id: calls

    objectName: "calls"
    spacing: 6

    Calls.CallShortcuts {}

    Components.Label {
        Layout.fillWidth: true
        Layout.leftMargin: 8
        text: qsTr("Most recent")
        wrapMode: Text.NoWrap
        font.family: Fonts.medium
        font.pixelSize: 12
        opacity: 0.7
    }

    Components.AnimatedListView {
        id: callRows
        objectName: "callRows"
        Layout.fillWidth: true
        Layout.fillHeight: true
        spacing: 2
        model: ZUVCalls.calls

        delegate: Calls.CallDelegate {
            required property ZUVCall listItem
            width: ListView.view.width
            call: listItem
        }
    }
}
