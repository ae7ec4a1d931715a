import QtQuick
import Styles
import zuv.utility 1.0
import Components as Components

// A message's display text as selectable rich text whose links open outside
// the program: only the part the message shows, with "Show more" while part
// of it is left out, so that a long message costs only what is on screen.
Column {
    id: messageText

    property var message: null
    property color color
    property alias font: textArea.font
    readonly property alias textArea: textArea
    readonly property alias showMore: showMore

    Components.SelectableTextArea {
        id: textArea
        objectName: "messageText"
        width: parent.width
        textFormat: TextEdit.RichText
        wrapMode: TextEdit.Wrap
        text: messageText.message?.shownText ?? ""
        font.pixelSize: 14
        color: messageText.color
        onLinkActivated: (link) => ZUVUtility.openWebLink(link)
    }

    Text {
        id: showMore
        objectName: "showMore"
        visible: messageText.message?.isCut ?? false
        text: qsTr("Show more")
        textFormat: Text.PlainText
        font.family: Fonts.medium
        font.pixelSize: 13
        font.underline: true
        color: messageText.color

        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: messageText.message.showMore()
        }
    }
}
