import QtQuick
import zuv.components 1.0
import zuv.utility 1.0
import Styles

// What the player and recorder bars share: the play/pause button, the
// owner's middle buttons, the seekable progress track and the time played.
Item {
    id: mediaBar

    // A ZUVPlayer, or anything with its state, progress, position, duration and slots
    // (the tests' double): untyped.
    required property var player
    property MediaPlayerStyle style: CurrentStyle.object.mediaPlayer
    property bool recording: false
    property bool playEnabled: true
    // The time shown: the seconds played, or what the owner counts instead.
    property int seconds: player.position
    default property alias buttons: middleButtons.children

    readonly property bool __playing: player.state === ZUVPlayer.Playing
    readonly property ProgressBarStyle __progressStyle: CurrentStyle.object.progressBar

    function __togglePlay() {
        switch (player.state) {
        case ZUVPlayer.Playing:
            player.pause()
            break
        case ZUVPlayer.Paused:
            player.resume()
            break
        default:
            player.play()
        }
    }

    function __seek(x) {
        player.seek(Math.round(x / progressArea.width * player.duration * 1000))
    }

    implicitHeight: 44

    ToolButton {
        id: playButton
        objectName: "playButton"
        width: 44
        height: parent.height
        enabled: mediaBar.playEnabled
        style: CurrentStyle.object.button3
        radius: mediaBar.style.radius
        topRightRadius: 0
        bottomRightRadius: 0
        iconSource: ZUVUtility.getImage(mediaBar.__playing ? "pause.svg" : "play.svg")
        onClicked: mediaBar.__togglePlay()
    }

    Row {
        id: middleButtons
        anchors.left: playButton.right
        height: parent.height
    }

    MouseArea {
        id: progressArea
        objectName: "progressArea"
        anchors {
            left: middleButtons.right
            right: timeText.left
            leftMargin: 14
            rightMargin: 14
        }
        height: parent.height

        // A pointer dragged off the track seeks to its nearer end.
        function __trackX(x) {
            return Math.max(0, Math.min(x, width))
        }

        onPressed: mouse => mediaBar.__seek(__trackX(mouse.x))
        onPositionChanged: mouse => {
            if (pressed)
                mediaBar.__seek(__trackX(mouse.x))
        }

        Rectangle {
            id: track
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            height: 6
            radius: 3
            color: mediaBar.recording ? mediaBar.__progressStyle.disabledColor
                                      : mediaBar.__progressStyle.backgroundColor

            Rectangle {
                objectName: "progressFill"
                height: parent.height
                radius: parent.radius
                width: progressArea.pressed ? progressArea.__trackX(progressArea.mouseX)
                                            : Math.round(track.width * mediaBar.player.progress)
                color: mediaBar.recording ? mediaBar.__progressStyle.disabledColor
                                          : mediaBar.__progressStyle.progressColor

                Behavior on width {
                    NumberAnimation { duration: 100; easing.type: Easing.InOutQuad }
                }
            }
        }
    }

    Text {
        id: timeText
        objectName: "timeText"
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        text: ZUVUtility.formatSecs(mediaBar.seconds)
        font.family: Fonts.medium
        font.weight: Font.Medium
        font.pixelSize: 13
        color: mediaBar.style.textColor
    }
}
