import QtQuick
import zuv.objects 1.0
import zuv.calls
import Components as Components

// The live calls over the classic dashboard's lists, one row each. It grows
// with its rows up to four of them (the selected row's route counted) and
// scrolls beyond.
Components.AnimatedListView {
    id: movableCalls

    readonly property int rowHeight: 44
    readonly property int maximumRows: 4
    readonly property int callTravelHeight: 110
    readonly property bool __selectedShowsTravel: {
        const selected = ZUVCalls.selectedCall
        return selected !== null && model.findIndex(selected.id) >= 0 && (selected.callTravel?.count ?? 0) > 0
    }
    readonly property int maximumHeight: maximumRows * rowHeight + (maximumRows - 1) * spacing
                                         + (__selectedShowsTravel ? callTravelHeight : 0)

    objectName: "movableCalls"
    implicitHeight: Math.min(contentHeight, maximumHeight)
    visible: count > 0
    spacing: 4
    clip: true
    interactive: contentHeight > height
    model: ZUVCalls.calls

    delegate: MovableCallDelegate {
        required property ZUVCall listItem
        width: ListView.view.width
        call: listItem
    }
}
