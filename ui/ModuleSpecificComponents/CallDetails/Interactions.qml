import QtQuick
import zuv.objects 1.0
import zuv.calls
import Components as Components
import ModuleSpecificComponents.History as History

// The earlier calls with the selected call's party, newest first.
Components.AnimatedListView {
    id: interactions

    // The call whose earlier calls are listed.
    property ZUVCall call: null

    objectName: "interactions"
    clip: true
    spacing: 2
    boundsBehavior: Flickable.StopAtBounds
    model: call ? call.history : null

    delegate: History.HistoryDelegate {
        width: ListView.view.width
        ownCallHistory: false
    }
}
