import QtQuick
import zuv.objects 1.0
import zuv.utility 1.0
import zuv.contacts
import Components as Components

// The marks over an entry's picture: shared with the company, or linked
// from an exchange server.
Item {
    id: badges

    property ZUVContact entry: null
    property int iconSize: 22

    Components.SvgIcon {
        objectName: "publicBadge"
        anchors.left: parent.left
        anchors.top: parent.top
        visible: badges.entry?.isCommon ?? false
        source: ZUVUtility.getImage("public.svg")
        iconSize: badges.iconSize
        color: "#808080"
    }

    Components.SvgIcon {
        objectName: "linkBadge"
        anchors.right: parent.right
        anchors.top: parent.top
        visible: (badges.entry?.origin ?? "") === "exchange"
        source: ZUVUtility.getImage("link.svg")
        iconSize: badges.iconSize
        color: "#808080"
    }
}
