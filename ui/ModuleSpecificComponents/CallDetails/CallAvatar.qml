import QtQuick
import zuv.utility 1.0
import Styles
import "../../Components" as Components
import "../../Effects" as Effects

// The picture of a call's other party: their avatar, else the initials of a
// directory entry, else a person; a group for a call with several parties.
Rectangle {
    id: callAvatar

    property QtObject call: null
    property QtObject style: CurrentStyle.object.avatar

    // Reading firstCallContact ties the texts to the call's dataChanged.
    readonly property string __picture: call ? (call.firstCallContact, call.contactAvatar()) : ""
    readonly property bool __group: (call?.callContacts.count ?? 0) > 1
    readonly property bool __inDirectory: (call?.firstCallContact?.contact ?? null) !== null
    readonly property string __initials: {
        if (!__inDirectory)
            return ""
        const words = call.contactName().split(" ").filter(word => word !== "")
        return words.slice(0, 2).map(word => word.charAt(0).toUpperCase()).join("")
    }
    readonly property string shown: __group ? "group" : __picture !== "" ? "picture" : __initials !== "" ? "initials" : "person"

    implicitWidth: 56
    implicitHeight: 56
    radius: width / 2
    color: style.frameBackgroundColor
    border.width: 1
    border.color: style.frameBorderColor

    Image {
        id: picture
        anchors.fill: parent
        anchors.margins: 1
        visible: false
        asynchronous: true
        fillMode: Image.PreserveAspectCrop
        sourceSize: Qt.size(width * 2, height * 2)
        source: callAvatar.shown === "picture" ? callAvatar.__picture : ""
    }

    Effects.OpacityMask {
        anchors.fill: picture
        source: picture
        radius: width / 2
        visible: callAvatar.shown === "picture"
    }

    Text {
        objectName: "initials"
        anchors.centerIn: parent
        visible: callAvatar.shown === "initials"
        text: callAvatar.__initials
        textFormat: Text.PlainText
        font.family: fontMedium.name
        font.weight: Font.Medium
        font.pixelSize: Math.round(callAvatar.height * 0.36)
        color: CurrentStyle.object.module.defaultTextColor
    }

    Components.SvgIcon {
        anchors.centerIn: parent
        visible: callAvatar.shown === "group" || callAvatar.shown === "person"
        iconSize: Math.round(callAvatar.height * 0.5)
        source: ZUVUtility.getImage(callAvatar.shown === "group" ? "groups.svg" : "person.svg")
        color: CurrentStyle.object.module.defaultIconColor
    }
}
