import QtQuick
import zuv.components 1.0
import zuv.utility 1.0
import Styles

// A bar that plays one file: play/pause, stop (which also closes the bar's
// owner), the seekable progress and the time played.
ZUVPlayer {
    id: playerBar

    property MediaPlayerStyle style: CurrentStyle.object.mediaPlayer

    signal close()

    implicitHeight: bar.implicitHeight

    MediaBar {
        id: bar
        width: parent.width
        player: playerBar
        style: playerBar.style

        ToolButton {
            objectName: "stopButton"
            width: 44
            height: parent.height
            style: CurrentStyle.object.toolButton2
            iconSource: ZUVUtility.getImage("stop.svg")
            onClicked: {
                playerBar.stop()
                playerBar.close()
            }
        }
    }
}
