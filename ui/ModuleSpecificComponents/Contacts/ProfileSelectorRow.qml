import QtQuick
import QtQuick.Controls as Controls
import Styles
import zuv.objects 1.0
import zuv.contacts

// One row of the profile selector: the profile's icon and name.
Controls.ItemDelegate {
    id: selectorRow

    required property ZUVProfile listItem
    readonly property ListDelegateStyle __style: CurrentStyle.object.listDelegate

    signal rowClicked(ZUVProfile profile)

    objectName: "selectorRow_" + (listItem?.id ?? "")
    height: 52
    hoverEnabled: true
    onClicked: rowClicked(listItem)

    contentItem: Row {
        spacing: 10

        ProfileIcon {
            anchors.verticalCenter: parent.verticalCenter
            source: selectorRow.listItem?.icon?.cacheUrl ?? ""
            color: selectorRow.listItem?.color ?? "transparent"
        }

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: selectorRow.listItem?.name ?? ""
            textFormat: Text.PlainText
            font.family: Fonts.regular
            font.pixelSize: 13
            color: selectorRow.__style.textNormalColor
        }
    }

    background: Rectangle {
        color: selectorRow.checked || selectorRow.down ? selectorRow.__style.backgroundPressedColor
             : selectorRow.hovered ? selectorRow.__style.backgroundHoveredColor
             : selectorRow.__style.backgroundNormalColor
    }
}
