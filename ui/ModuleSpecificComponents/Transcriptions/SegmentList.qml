pragma ComponentBehavior: Bound

import QtQuick
import Styles
import Components as Components
import "Utility.js" as Utility
import zuv.messaging
import zuv.objects

// A transcript's segments as speech bubbles, the speakers taking turns on
// the two sides.
ListView {
    id: segmentList

    // ZUVTranscriptionMessage items.
    property ZUVList segments: null
    // A live transcription runs: new segments scroll into view, and an empty
    // list shows that it is listening.
    property bool live: false
    // Whether each row's bubble goes on the right, row by row.
    readonly property var onRight: __sides(count, segments)
    // One line per segment, "speaker: text", for sending and copying.
    readonly property string transcriptLines: Utility.segmentLines(segments, count)
    readonly property ChatMessageStyle __style: CurrentStyle.object.chatMessage

    function __sides(rows, list) {
        return rows > 0 ? ZUVMessaging.transcriptionsManager.bubblesOnRight(list) : []
    }

    model: segments
    spacing: 10
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    topMargin: 10

    onCountChanged: {
        if (live)
            scrollToEnd.restart()
    }

    // Once the new bubble is laid out, so that its height counts.
    Timer {
        id: scrollToEnd
        interval: 0
        onTriggered: {
            if (segmentList.contentHeight > segmentList.height)
                segmentList.positionViewAtEnd()
        }
    }

    delegate: Item {
        id: segmentRow

        required property ZUVTranscriptionMessage listItem
        required property int index
        readonly property bool onRightSide: segmentList.onRight[index] ?? false

        width: segmentList.width
        height: bubble.height

        Rectangle {
            id: bubble
            objectName: "bubble"
            x: segmentRow.onRightSide ? parent.width - width - 10 : 10
            width: Math.min(bubbleColumn.implicitWidth + 24, segmentList.width * 3 / 4)
            height: bubbleColumn.implicitHeight + 16
            radius: segmentList.__style.radius
            color: segmentRow.onRightSide ? segmentList.__style.ownBackgroundColor : segmentList.__style.userBackgroundColor

            Column {
                id: bubbleColumn
                x: 12
                y: 8
                width: bubble.width - 24
                spacing: 4

                Text {
                    objectName: "speakerText"
                    width: Math.min(implicitWidth, segmentList.width * 3 / 4 - 24)
                    // A segment goes before its row when the list is cleared.
                    text: segmentRow.listItem?.speakerId ?? ""
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.family: Fonts.medium
                    font.bold: true
                    font.pixelSize: 13
                    color: segmentRow.onRightSide ? segmentList.__style.ownNameTextColor
                                            : segmentList.__style.userNameTextColor
                }
                Text {
                    objectName: "segmentText"
                    width: Math.min(implicitWidth, segmentList.width * 3 / 4 - 24)
                    text: segmentRow.listItem?.text ?? ""
                    // What a caller said, as the platform heard it.
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.family: Fonts.regular
                    font.pixelSize: 14
                    color: segmentRow.onRightSide ? segmentList.__style.ownTextColor : segmentList.__style.userTextColor
                }
            }
        }
    }

    Components.TranscriptionLoader {
        objectName: "liveLoader"
        anchors.centerIn: parent
        visible: segmentList.live && segmentList.count === 0
    }
}
