import QtQuick
import zuv.utility 1.0
import zuv.contactcentre
import Components as Components
import zuv.objects
import zuv.settings

// The selected queue's statistics as five tiles, folded away while the user
// keeps them closed.
Item {
    id: statistics

    readonly property ZUVQueue queue: ZUVContactCentre.selectedQueue as ZUVQueue
    readonly property ZUVUserRecord __shared: ZUVSettings.selectedUserShared
    readonly property bool expanded: __shared?.queueStatsExpanded ?? false
    readonly property int tileHeight: 80
    readonly property int __spacing: 8
    readonly property real __tileWidth: (width - 4 * __spacing) / 5

    readonly property int __callers: queue?.callers.count ?? 0
    readonly property int __maxLen: queue?.maxLen ?? 0
    readonly property int __available: queue?.memberAvailable ?? 0
    readonly property int __members: queue?.memberTotal ?? 0
    readonly property int __completed: queue?.completed ?? 0
    readonly property int __total: queue?.total ?? 0

    implicitHeight: expanded ? tileHeight : 0
    height: implicitHeight
    clip: true

    Behavior on implicitHeight {
        enabled: statistics.__shared?.enableAnimations ?? false
        NumberAnimation { duration: 200 }
    }

    Row {
        // Folded away, the tiles are not drawn at all, not just cut off.
        visible: statistics.height > 0
        spacing: statistics.__spacing

        Components.TileStat {
            objectName: "callersTile"
            width: statistics.__tileWidth
            height: statistics.tileHeight
            valueText: String(statistics.__callers)
            legendText: qsTr("Callers")
            // A queue without a length limit is measured against 100 callers.
            progress: statistics.__callers / (statistics.__maxLen === 0 ? 100 : statistics.__maxLen)
        }

        Components.TileStat {
            objectName: "agentsTile"
            width: statistics.__tileWidth
            height: statistics.tileHeight
            valueText: statistics.__members === 0 ? "0/0" : statistics.__available + "/" + statistics.__members
            legendText: qsTr("Active Agents")
            progress: statistics.__members === 0 ? 0 : statistics.__available / statistics.__members
        }

        Components.TileDoubleStat {
            objectName: "waitTile"
            width: statistics.__tileWidth
            height: statistics.tileHeight
            avgValue: ZUVUtility.formatSecs(statistics.queue?.waitAvg ?? 0)
            maxValue: ZUVUtility.formatSecs(statistics.queue?.waitLongest ?? 0)
        }

        Components.TileStat {
            objectName: "answeredTile"
            width: statistics.__tileWidth
            height: statistics.tileHeight
            valueText: statistics.__total === 0 ? "0/0" : statistics.__completed + "/" + statistics.__total
            legendText: qsTr("Answered calls")
            progress: statistics.__total === 0 ? 0 : statistics.__completed / statistics.__total
        }

        Components.TileStat {
            objectName: "serviceLevelTile"
            width: statistics.__tileWidth
            height: statistics.tileHeight
            valueText: ServiceLevel.text(statistics.queue)
            subValueText: statistics.queue ? qsTr("%1s").arg(statistics.queue.serviceLevelTime) : ""
            legendText: qsTr("Service level")
            progress: statistics.queue?.serviceLevel ?? 0
        }
    }
}
