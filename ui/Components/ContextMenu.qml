pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls as Controls
import Styles

// The styled right-click menu; its entries are Actions (or MenuItems built by
// the delegate below).
Controls.Menu {
    id: contextMenu

    property PopupListStyle style: CurrentStyle.object.popupListForLightBackground

    // The widest entry's own width, so that no entry is cut while the window has room.
    readonly property real __widestEntry: {
        let widest = 0
        for (let i = 0; i < contentChildren.length; ++i)
            widest = Math.max(widest, contentChildren[i].implicitWidth)
        return widest
    }

    objectName: "contextMenu"
    contentWidth: __widestEntry
    width: Math.min(implicitWidth, Controls.Overlay.overlay ? Controls.Overlay.overlay.width : implicitWidth)

    delegate: Controls.MenuItem {
        id: menuItem

        readonly property ButtonStyle buttonStyle: contextMenu.style.buttonStyle

        implicitWidth: Math.max(120, implicitContentWidth + leftPadding + rightPadding)
        implicitHeight: 42
        hoverEnabled: true
        leftPadding: 10
        rightPadding: 10
        font.family: Fonts.regular
        font.pixelSize: 14

        contentItem: Text {
            textFormat: Text.PlainText
            text: menuItem.text
            font: menuItem.font
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
            color: !menuItem.enabled ? menuItem.buttonStyle.textDisabledColor
                 : menuItem.highlighted ? menuItem.buttonStyle.textPressedColor
                 : menuItem.buttonStyle.textNormalColor
        }

        background: Rectangle {
            radius: contextMenu.style.popupStyle.radius
            color: menuItem.highlighted && menuItem.enabled ? menuItem.buttonStyle.backgroundPressedColor
                                                            : menuItem.buttonStyle.backgroundNormalColor
        }
    }

    background: Rectangle {
        // Room for entries of 120 inside the border.
        implicitWidth: 120 + contextMenu.leftPadding + contextMenu.rightPadding
        implicitHeight: 42
        color: contextMenu.style.popupStyle.backgroundColor
        border.width: 1
        border.color: contextMenu.style.popupStyle.borderColor
        radius: contextMenu.style.popupStyle.radius
    }
}
