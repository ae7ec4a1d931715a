pragma ComponentBehavior: Bound

import QtQuick
import zuv.objects 1.0
import zuv.calls
import Components as Components
import ModuleSpecificComponents.Calls as Calls

// The live calls over the fullscreen dashboard, one row each, with the call
// shortcuts. It grows up to two collapsed rows and one expanded row.
Components.AnimatedListView {
    id: calls

    readonly property int collapsedRowHeight: 48
    readonly property int maximumHeight: 2 * collapsedRowHeight + 3 * collapsedRowHeight + 2 * spacing

    objectName: "fullscreenCalls"
    implicitHeight: Math.min(contentHeight, maximumHeight)
    visible: count > 0
    spacing: 4
    interactive: contentHeight > height
    model: ZUVCalls.calls

    Calls.CallShortcuts {}

    delegate: Calls.ExtMovableCallDelegate {
        required property ZUVCall listItem
        width: ListView.view.width
        collapsedHeight: calls.collapsedRowHeight
        call: listItem
    }
}
