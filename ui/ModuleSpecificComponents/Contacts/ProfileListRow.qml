import QtQuick
import QtQuick.Layouts
import Styles
import zuv.enums 1.0
import zuv.utility 1.0
import zuv.objects 1.0
import zuv.contacts
import Components as Components

// One profile of the profile list: icon, name and, for the profile in
// effect, how it was chosen, or a button that ends it while hovered.
Rectangle {
    id: row

    required property ZUVProfile listItem
    property ZUVContact owner: null
    readonly property ListDelegateStyle __style: CurrentStyle.object.listDelegate
    readonly property bool isCurrent: !!owner && !!owner.selectedProfile && !!listItem && owner.selectedProfile.id === listItem.id
    readonly property int __type: owner ? owner.selectedProfileType : ProfileType.Unknown
    readonly property bool cancellable: isCurrent && (__type === ProfileType.Forced || __type === ProfileType.Scheduled)

    signal rowClicked(ZUVProfile profile)
    signal cancelRequested()

    function __typeText() {
        switch (__type) {
        case ProfileType.Default: return qsTr("Default")
        case ProfileType.Forced: return qsTr("Forced")
        case ProfileType.Scheduled: return qsTr("Scheduled")
        }
        return ""
    }

    objectName: "profileRow_" + (listItem?.id ?? "")
    height: 48
    color: rowArea.containsMouse ? __style.backgroundHoveredColor : __style.backgroundNormalColor

    MouseArea {
        id: rowArea

        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: row.rowClicked(row.listItem)
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 8
        spacing: 10

        ProfileIcon {
            source: row.listItem?.icon?.cacheUrl ?? ""
            color: row.listItem?.color ?? "transparent"
            scale: row.isCurrent || rowArea.containsMouse ? 1.1 : 1
        }

        Text {
            Layout.fillWidth: true
            text: row.listItem?.name ?? ""
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.family: Fonts.regular
            font.pixelSize: 13
            color: row.isCurrent ? row.__style.textPressedColor : row.__style.textNormalColor
        }

        Text {
            objectName: "profileType"
            visible: row.isCurrent && !rowArea.containsMouse && !cancelButton.hovered
            text: row.__typeText()
            font.family: Fonts.regular
            font.pixelSize: 11
            color: row.__style.subTextNormalColor
        }

        Components.ToolButton {

            style: CurrentStyle.object.toolButton2
            id: cancelButton

            objectName: "cancelProfile"
            Layout.preferredWidth: 24
            Layout.preferredHeight: 24
            visible: row.cancellable && (rowArea.containsMouse || hovered || activeFocus)
            iconSource: ZUVUtility.getImage("close.svg")
            iconSize: 16
            tip: qsTr("Cancel profile")
            onClicked: row.cancelRequested()
        }
    }
}
