import QtQuick
import zuv.components 1.0
import zuv.utility 1.0
import Styles

// A bar that records a message into fileName and plays it back.
Rectangle {
    id: recorderBar

    property MediaPlayerStyle style: CurrentStyle.object.mediaPlayer
    property string fileName: ZUVUtility.cacheDir() + "/record.mp3"
    property bool playerOnly: false
    property bool __recording: fileRecorder.state === ZUVRecorder.Recording

    signal recordingStopped()

    function play(fileName) {
        recorderBar.fileName = fileName
        filePlayer.play(fileName)
    }

    function stop() {
        filePlayer.stop()
    }

    implicitHeight: 44
    radius: style.radius
    color: style.backgroundColor

    ZUVPlayer {
        id: filePlayer
        fileName: recorderBar.fileName
    }

    ZUVRecorder {
        id: fileRecorder
        fileName: recorderBar.fileName
    }

    MediaBar {
        anchors.fill: parent
        player: filePlayer
        style: recorderBar.style
        recording: recorderBar.__recording
        // While it records, the time is the recording's length.
        seconds: recorderBar.__recording ? fileRecorder.duration : filePlayer.position
        playEnabled: !recorderBar.__recording && recorderBar.fileName !== ""

        ToolButton {
            objectName: "recordButton"
            width: 44
            height: parent.height
            visible: !recorderBar.__recording && !recorderBar.playerOnly
            style: CurrentStyle.object.toolButton2
            iconSource: ZUVUtility.getImage("record.svg")
            iconNormalColor: "#E25957"
            iconHoveredColor: "#E25957"
            iconPressedColor: "#E25957"
            // The player must not hold the file the recording is written to.
            onClicked: {
                filePlayer.stop()
                fileRecorder.start()
            }
        }

        ToolButton {
            objectName: "stopButton"
            width: 44
            height: parent.height
            visible: recorderBar.__recording
            style: CurrentStyle.object.toolButton2
            iconSource: ZUVUtility.getImage("stop.svg")
            onClicked: {
                if (filePlayer.state === ZUVPlayer.Playing)
                    filePlayer.stop()
                if (recorderBar.__recording) {
                    fileRecorder.stop()
                    recorderBar.recordingStopped()
                }
            }
        }
    }
}
