import QtQuick
import Styles
import zuv.utility 1.0
import zuv.objects 1.0
import zuv.calls
import Components as Components

// The call's picture: the contact's avatar, else the initials of a party the
// directory knows, else a person (a group when several parties are on).
Rectangle {
    id: callAvatar

    required property ZUVCall call
    property int size: 32
    // Reading firstCallContact ties the texts to the call's dataChanged.
    readonly property string imageSource: call ? (call.firstCallContact, call.contactAvatar()) : ""
    readonly property bool isGroup: call ? call.callContacts.count > 1 : false
    readonly property string initials: {
        const known = call && call.firstCallContact && call.firstCallContact.contact
        if (!known || isGroup)
            return ""
        const words = call.contactName().split(/\s+/).filter(word => word.length > 0)
        return words.slice(0, 2).map(word => word[0].toUpperCase()).join("")
    }

    width: size
    height: size
    radius: size / 2
    color: CurrentStyle.object.avatar.frameBackgroundColor
    border.color: CurrentStyle.object.avatar.frameBorderColor

    Image {
        id: picture
        anchors.fill: parent
        anchors.margins: 1
        source: callAvatar.imageSource
        visible: status === Image.Ready
        fillMode: Image.PreserveAspectCrop
        sourceSize.width: callAvatar.size * 2
        sourceSize.height: callAvatar.size * 2
    }

    Text {
        textFormat: Text.PlainText
        anchors.centerIn: parent
        visible: !picture.visible && callAvatar.initials !== ""
        text: callAvatar.initials
        font.family: Fonts.medium
        font.pixelSize: Math.round(callAvatar.size * 0.4)
        color: CurrentStyle.object.label.textNormalColor
    }

    Components.SvgIcon {
        anchors.centerIn: parent
        visible: !picture.visible && callAvatar.initials === ""
        source: ZUVUtility.getImage(callAvatar.isGroup ? "group.svg" : "person.svg")
        iconSize: Math.round(callAvatar.size * 0.6)
        color: CurrentStyle.object.label.textNormalColor
    }
}
