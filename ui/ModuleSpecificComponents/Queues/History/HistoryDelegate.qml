import QtQuick

// One call record of a queue's history.
Item {
    id: historyDelegate

    property var listItem: null
    property int iconsSize: 20
    property bool expanded: false
    property bool queueNameVisible: false
    property bool filterMissedHandled: ZUVApplication.models.selectedQueue?.historyFilterMissedHandled ?? false
    property bool filterMissedUnhandled: ZUVApplication.models.selectedQueue?.historyFilterMissedUnhandled ?? false

    height: queueNameVisible ? 78 : 64
}
