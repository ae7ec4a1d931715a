import QtQuick
import Styles
import zuv.enums 1.0
import zuv.objects 1.0
import zuv.utility 1.0
import zuv.contacts
import Components as Components

// A plain entry row: picture and name, with a place at the right for the
// host's buttons.
Item {
    id: contactDelegate

    required property ZUVContact contact
    property bool current: false
    default property alias buttons: buttonRow.data
    readonly property string fullName: contact ? contact.name + " " + contact.surname : ""

    implicitHeight: 76
    opacity: contact?.status === ContactStatus.Unavailable ? 0.75 : 1

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: contactDelegate.current ? CurrentStyle.object.listDelegate.backgroundPressedColor : "transparent"
    }

    Avatar {
        id: picture
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        width: 46
        height: 46
        showFrame: false
        initials: ZUVAvatarTone.initials(contactDelegate.fullName)
        source: contactDelegate.contact?.selectedAvatar?.cacheUrl ?? ""
    }

    Components.Label {
        objectName: "delegateName"
        anchors {
            left: picture.right
            right: buttonRow.left
            leftMargin: 10
            rightMargin: 6
            verticalCenter: parent.verticalCenter
        }
        text: contactDelegate.fullName
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.pixelSize: 14
    }

    Row {
        id: buttonRow
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6
    }
}
