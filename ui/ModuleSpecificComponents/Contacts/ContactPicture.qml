import QtQuick
import Styles
import Components as Components
import "Utility.js" as Utility

// An entry's round picture with the initials as fallback and its presence
// as the frame's colour.
MouseArea {
    id: picture

    // The script as a value: the linter cannot follow its members.
    readonly property var __utility: Utility

    property string source: ""
    property string initials: ""
    property bool showFrame: true
    property bool animateBorder: false
    property bool isRinging: false
    property string tip: ""
    property QtObject style: CurrentStyle.object.avatar
    property real textSize: height * 0.3

    readonly property string __tone: picture.__utility.getAvatarColor(initials)

    implicitWidth: 58
    implicitHeight: 58
    cursorShape: Qt.PointingHandCursor
    hoverEnabled: true

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        visible: picture.showFrame
        color: picture.style.frameBackgroundColor
        border.width: picture.animateBorder ? 2 : 1
        border.color: picture.style.frameBorderColor
    }

    Rectangle {
        id: face
        anchors.fill: parent
        anchors.margins: picture.showFrame ? 4 : 0
        radius: width / 2
        color: picture.__tone

        Text {
            anchors.centerIn: parent
            visible: photo.status !== Image.Ready
            text: picture.initials
            textFormat: Text.PlainText
            font.family: Fonts.medium
            font.pixelSize: picture.textSize
            color: picture.__utility.getAvatarTextColor(picture.__tone)
        }

        Image {
            id: photo
            anchors.fill: parent
            visible: status === Image.Ready
            source: picture.source
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
        }
    }

    Components.ToolTip {
        visible: picture.containsMouse && picture.tip !== ""
        text: picture.tip
    }
}
