import QtQuick
import QtQuick.Layouts
import Styles
import zuv.utility 1.0
import Components as Components
import zuv.settings

// One card of the company menu: an icon above a header and a description.
// A card that cannot open its view stays under the mouse, greyed, to tell
// why on hover.
MouseArea {
    id: card

    property CardMenuStyle style: CurrentStyle.object.cardMenu
    property string iconName: ""
    property string header: ""
    property string description: ""
    // Whether the card opens its view; "enabled" stays true for the hover tip.
    property bool available: true

    signal activated()

    hoverEnabled: true
    cursorShape: available ? Qt.PointingHandCursor : Qt.ArrowCursor
    scale: available && containsMouse ? 1.05 : 1
    onClicked: {
        if (available)
            activated()
    }

    Behavior on scale {
        enabled: ZUVSettings.selectedUserShared.enableAnimations ?? false
        NumberAnimation { duration: 100 }
    }

    Rectangle {
        anchors.fill: parent
        radius: card.style.radius
        color: card.available ? card.style.contentAreaColor : card.style.contentAreaDisabledColor
        border.color: card.available ? card.style.cardBorderColor : card.style.cardBorderDisabledColor
        clip: true

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: parent.height / 2
                radius: card.style.radius
                color: card.available ? card.style.iconAreaColor : card.style.iconAreaDisabledColor

                Components.SvgIcon {
                    anchors.centerIn: parent
                    iconSize: 48
                    source: card.iconName === "" ? "" : ZUVUtility.getImage(card.iconName)
                    color: card.available ? card.style.iconColor : card.style.iconDisabledColor
                }
            }

            Text {
                objectName: "header"
                Layout.fillWidth: true
                Layout.margins: 12
                text: card.header
                elide: Text.ElideRight
                font.family: Fonts.medium
                font.pixelSize: 16
                color: card.available ? card.style.titleColor : card.style.titleDisabledColor
            }

            Text {
                objectName: "description"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.leftMargin: 12
                Layout.rightMargin: 12
                text: card.description
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                font.family: Fonts.regular
                font.pixelSize: 13
                color: card.available ? card.style.descriptionColor : card.style.descriptionDisabledColor
            }
        }
    }

    Components.ToolTip {
        visible: !card.available && card.containsMouse
        text: qsTr("Missing access")
    }
}
