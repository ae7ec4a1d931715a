import QtQuick
import Styles
import zuv.utility 1.0
import Components as Components
import Effects as Effects
import zuv.settings
import zuv.contacts

// The round picture of a person or a group. Without a picture it shows the
// initials on their tone, else a person (or group) sign; while a call rings
// or runs, a call badge sits at its corner, and halos pulse around it for a
// few rounds when the call starts and when it starts or stops ringing.
MouseArea {
    id: avatar

    property string source: ""
    property string initials: ""
    property bool isGroup: false
    property bool showFrame: true
    property bool animateBorder: false
    property bool isRinging: false
    property string tip: ""
    property AvatarStyle style: CurrentStyle.object.avatar
    property color frameBackgroundColor: style.frameBackgroundColor
    property int iconSize: 14
    property int iconBackgroundWidth: 20
    property int iconBackgroundHeight: 20
    property real textSize: picture.height * 0.3

    readonly property bool pictureShown: !isGroup && source !== "" && pictureImage.status === Image.Ready
    readonly property bool haloShown: animateBorder && showFrame && __animated
    readonly property bool badgeShown: animateBorder && showFrame
    readonly property bool __animated: ZUVSettings.selectedUserShared.enableAnimations ?? false
    // Made: a call already on while the picture was made (a list filled
    // again, an entry scrolled into view) is no news.
    property bool __made: false

    implicitWidth: 58
    implicitHeight: 58
    cursorShape: Qt.PointingHandCursor
    hoverEnabled: true
    Component.onCompleted: __made = true
    onIsRingingChanged: (haloLoader.item as AvatarHalo)?.pulse()

    Loader {
        id: haloLoader
        anchors.fill: parent
        active: avatar.haloShown

        sourceComponent: AvatarHalo {
            objectName: "__halo"
        }
        // The call started.
        onLoaded: {
            if (avatar.__made)
                (item as AvatarHalo).pulse()
        }
    }

    // The loaded halo cannot read this document: it is told from here.
    Binding {
        target: haloLoader.item
        property: "color"
        value: frame.borderColor
    }
    Binding {
        target: haloLoader.item
        property: "isRinging"
        value: avatar.isRinging
    }

    Effects.RoundRect {
        id: frame

        anchors.fill: parent
        radius: width / 2
        visible: avatar.showFrame
        fillColor: avatar.frameBackgroundColor
        borderWidth: 1
        borderColor: avatar.style.frameBorderColor

        Behavior on borderColor {
            enabled: avatar.__animated
            ColorAnimation { duration: 250 }
        }
    }

    Item {
        id: picture

        anchors.fill: parent
        anchors.margins: avatar.showFrame ? 4 : 0

        Image {
            id: pictureImage

            anchors.fill: parent
            source: avatar.isGroup ? "" : avatar.source
            fillMode: Image.Stretch
            sourceSize.width: Math.max(1, width * 2)
            sourceSize.height: Math.max(1, height * 2)
            visible: false
        }

        Effects.OpacityMask {
            objectName: "__picture"
            anchors.fill: parent
            visible: avatar.pictureShown
            source: pictureImage
            radius: width / 2
        }

        Effects.RoundRect {
            id: fallback

            objectName: "__fallback"
            anchors.fill: parent
            radius: width / 2
            visible: !avatar.pictureShown
            fillColor: avatar.initials !== "" ? ZUVAvatarTone.background(avatar.initials) : "transparent"

            Text {
                objectName: "__initials"
                anchors.centerIn: parent
                visible: avatar.initials !== ""
                text: avatar.initials
                textFormat: Text.PlainText
                font.family: Fonts.medium
                font.pixelSize: Math.max(1, avatar.textSize)
                color: ZUVAvatarTone.textColor(fallback.fillColor.toString().toUpperCase())
            }

            Components.SvgIcon {
                objectName: "__sign"
                anchors.centerIn: parent
                visible: avatar.initials === ""
                source: ZUVUtility.getImage(avatar.isGroup ? "group.svg" : "person.svg")
                iconSize: Math.round(picture.height / 2)
                color: CurrentStyle.object.defaultToolButton.iconNormalColor
            }
        }
    }

    AvatarCallBadge {
        objectName: "__badge"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        width: avatar.iconBackgroundWidth
        height: avatar.iconBackgroundHeight
        iconSize: avatar.iconSize
        fillColor: frame.borderColor
        shown: avatar.badgeShown
        animated: avatar.__animated
        isRinging: avatar.isRinging
        tip: avatar.tip
    }
}
