pragma ComponentBehavior: Bound

import QtQuick
import Styles

// The assistant's figures: one row per item, its label left and its shown
// value right.
Rectangle {
    id: statsMessage

    // The zuv::chatMessage whose attachments are the items {label, display, value}.
    property var message: null
    readonly property var items: message?.attachments ?? []
    readonly property int __rowHeight: 24
    readonly property int __spacing: 8
    readonly property int __margin: 12
    readonly property TileStatStyle __style: CurrentStyle.object.tileStat

    function valueText(item) {
        const shown = item?.display ?? item?.value
        return shown === undefined || shown === null ? "" : String(shown)
    }

    objectName: "statsMessage"
    visible: items.length > 0
    width: 320
    height: items.length > 0 ? items.length * __rowHeight + (items.length - 1) * __spacing + 2 * __margin : 0
    radius: __style.radius
    color: __style.backgroundColor
    border.width: 1
    border.color: __style.borderColor

    Column {
        x: statsMessage.__margin
        y: statsMessage.__margin
        width: statsMessage.width - 2 * statsMessage.__margin
        spacing: statsMessage.__spacing

        Repeater {
            model: statsMessage.items

            Item {
                required property var modelData

                width: parent.width
                height: statsMessage.__rowHeight

                Text {
                    anchors.left: parent.left
                    anchors.right: value.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    text: String(parent.modelData?.label ?? "")
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.family: Fonts.regular
                    font.pixelSize: 14
                    color: statsMessage.__style.legendTextColor
                }

                Text {
                    id: value
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: statsMessage.valueText(parent.modelData)
                    textFormat: Text.PlainText
                    font.family: Fonts.medium
                    font.pixelSize: 14
                    color: statsMessage.__style.valueTextColor2
                }
            }
        }
    }
}
