pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls as Controls
import Styles
import Components as Components
import zuv.messaging

// The emoji picker above a message field: the categories in a row and the
// current one's emoji in a grid. A click puts the emoji at the field's
// cursor and closes the picker.
Controls.Popup {
    id: emojiPicker

    // The field written to: anything with insertAtCursor(text).
    property var input: null
    property EmojiModel emojiModel: Components.Shell.emojiModel
    property int currentCategory: 0
    // Filled while shown: a closed picker would keep a grid of emoji for nobody.
    readonly property var emoticons: emojiModel && visible ? emojiModel.emoticons(currentCategory) : []
    readonly property alias grid: grid
    readonly property alias categories: categories
    readonly property EmojiPickerStyle __style: CurrentStyle.object.emojiPickerStyle

    signal picked(string emoji)

    function pick(emoji) {
        if (input)
            input.insertAtCursor(emoji)
        picked(emoji)
        close()
    }

    objectName: "emojiPicker"
    width: 300
    height: 300
    // Above whatever it is opened from.
    y: -height - 8
    padding: 8
    closePolicy: Controls.Popup.CloseOnEscape | Controls.Popup.CloseOnPressOutsideParent

    background: Rectangle {
        radius: emojiPicker.__style.radius
        color: emojiPicker.__style.backgroundColor
        border.width: 1
        border.color: emojiPicker.__style.borderColor
    }

    ListView {
        id: categories
        objectName: "emojiCategories"
        width: parent.width
        height: 30
        orientation: ListView.Horizontal
        spacing: 12
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: emojiPicker.emojiModel

        delegate: Item {
            id: categoryTab

            required property int index
            required property string zuv_categoryName
            readonly property bool isCurrent: index === emojiPicker.currentCategory

            objectName: "emojiCategory" + index
            width: categoryName.implicitWidth
            height: categories.height

            Text {
                id: categoryName
                anchors.verticalCenter: parent.verticalCenter
                text: categoryTab.zuv_categoryName
                textFormat: Text.PlainText
                font.family: categoryTab.isCurrent ? Fonts.medium : Fonts.regular
                font.pixelSize: 12
                color: CurrentStyle.object.chatMessage.userTextColor
            }

            Rectangle {
                objectName: "underline"
                visible: categoryTab.isCurrent
                anchors.bottom: parent.bottom
                width: parent.width
                height: 2
                color: emojiPicker.__style.tabBarStyle.lineColor
            }

            TapHandler {
                onTapped: {
                    emojiPicker.currentCategory = categoryTab.index
                    grid.positionViewAtBeginning()
                }
            }
        }
    }

    GridView {
        id: grid
        objectName: "emojiGrid"
        y: categories.height + 4
        width: parent.width
        height: parent.height - y
        cellWidth: Math.floor(width / 6)
        cellHeight: Math.floor(height / 4)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: emojiPicker.emoticons

        Controls.ScrollBar.vertical: Controls.ScrollBar {}

        delegate: Rectangle {
            id: emojiCell

            required property var modelData
            required property int index

            objectName: "emoji" + index
            width: grid.cellWidth
            height: grid.cellHeight
            radius: 6
            color: cellHover.hovered ? emojiPicker.__style.itemBackgroundSelectedColor
                                     : emojiPicker.__style.itemBackgroundNormalColor

            Text {
                anchors.centerIn: parent
                text: emojiCell.modelData.zuv_icon
                textFormat: Text.PlainText
                font.pixelSize: 24
                font.family: Fonts.emoji
            }

            HoverHandler { id: cellHover }
            TapHandler { onTapped: emojiPicker.pick(emojiCell.modelData.zuv_icon) }
            Components.ToolTip {
                visible: cellHover.hovered
                text: emojiCell.modelData.zuv_note
            }
        }
    }
}
