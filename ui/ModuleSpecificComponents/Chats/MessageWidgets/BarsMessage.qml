pragma ComponentBehavior: Bound

import QtQuick
import Styles

// The assistant's comparison: per item a caption (label left, shown value
// right) over a bar filled by the item's value against the largest.
Rectangle {
    id: barsMessage

    // The zuv::chatMessage whose attachments are the items {label, value, display}.
    property var message: null
    readonly property var items: message?.attachments ?? []
    // The largest value; 1 when none is above 0, so that no bar divides by it.
    readonly property real maxValue: __maxValue(items)
    readonly property int __captionHeight: 24
    readonly property int __barHeight: 6
    readonly property int __spacing: 8
    readonly property int __margin: 12
    readonly property TileStatStyle __style: CurrentStyle.object.tileStat

    // A value that is not a finite number counts as 0.
    function numericValue(item) {
        const value = item?.value
        return typeof value === "number" && isFinite(value) ? value : 0
    }
    function fraction(item) {
        return Math.min(1, Math.max(0, numericValue(item) / maxValue))
    }
    function valueText(item) {
        const shown = item?.display ?? item?.value
        return shown === undefined || shown === null ? "" : String(shown)
    }
    function __maxValue(list) {
        let largest = 0
        for (let i = 0; i < list.length; ++i)
            largest = Math.max(largest, numericValue(list[i]))
        return largest > 0 ? largest : 1
    }

    objectName: "barsMessage"
    visible: items.length > 0
    width: 320
    height: items.length > 0 ? items.length * (__captionHeight + __spacing + __barHeight)
                               + (items.length - 1) * __spacing + 2 * __margin
                             : 0
    radius: __style.radius
    color: __style.backgroundColor
    border.width: 1
    border.color: __style.borderColor

    Column {
        x: barsMessage.__margin
        y: barsMessage.__margin
        width: barsMessage.width - 2 * barsMessage.__margin
        spacing: barsMessage.__spacing

        Repeater {
            model: barsMessage.items

            Column {
                id: barItem

                required property var modelData

                width: parent.width
                spacing: barsMessage.__spacing

                Item {
                    width: parent.width
                    height: barsMessage.__captionHeight

                    Text {
                        anchors.left: parent.left
                        anchors.right: caption.left
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        text: String(barItem.modelData?.label ?? "")
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.family: Fonts.regular
                        font.pixelSize: 14
                        color: barsMessage.__style.legendTextColor
                    }

                    Text {
                        id: caption
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: barsMessage.valueText(barItem.modelData)
                        textFormat: Text.PlainText
                        font.family: Fonts.medium
                        font.pixelSize: 14
                        color: barsMessage.__style.valueTextColor1
                    }
                }

                Rectangle {
                    width: parent.width
                    height: barsMessage.__barHeight
                    radius: height / 2
                    color: barsMessage.__style.progressBackgroundColor

                    Rectangle {
                        objectName: "barFill"
                        width: parent.width * barsMessage.fraction(barItem.modelData)
                        height: parent.height
                        radius: height / 2
                        color: barsMessage.__style.progressColor
                    }
                }
            }
        }
    }
}
