import QtQuick
import zuv.objects 1.0
import zuv.utility 1.0
import Components as Components
import zuv.shell
import zuv.contacts

// One of the own user's pictures in the chooser; hovering offers removal.
Avatar {
    id: cell

    property ZUVAvatar picture: null
    property string baseId: ""

    signal chosen()
    signal removeRequested()

    objectName: "avatarCell_" + (picture?.id ?? "")
    source: (picture?.id ?? "") !== ""
            ? ZUVShell.serverHost + "/user/" + baseId + "/avatar/" + picture.id + "/image"
            : "qrc:///ui/Images/NoAvatar.svg"
    onClicked: chosen()

    Components.RoundButton {
        id: removeButton

        anchors.right: parent.right
        anchors.top: parent.top
        visible: cell.containsMouse || removeButton.containsMouse
        size: 22
        iconSize: 14
        iconSource: ZUVUtility.getImage("delete.svg")
        tip: qsTr("Remove avatar")
        onClicked: cell.removeRequested()
    }
}
