import QtQuick
import QtQuick.Controls as Controls
import Styles

// One choice of the end-time chooser; it takes the keyboard focus too.
Controls.ItemDelegate {
    id: endTimeRow

    readonly property ListDelegateStyle __style: CurrentStyle.object.listDelegate

    height: 48
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus

    contentItem: Text {
        leftPadding: 4
        text: endTimeRow.text
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        font.family: Fonts.regular
        font.pixelSize: 13
        color: endTimeRow.__style.textNormalColor
    }

    background: Rectangle {
        color: endTimeRow.down ? endTimeRow.__style.backgroundPressedColor
             : endTimeRow.hovered || endTimeRow.visualFocus ? endTimeRow.__style.backgroundHoveredColor
             : endTimeRow.__style.backgroundNormalColor
    }

    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
}
