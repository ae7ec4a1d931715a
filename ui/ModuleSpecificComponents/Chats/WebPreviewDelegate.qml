import QtQuick
import Styles
import zuv.utility 1.0
import zuv.messaging
import Components as Components

// A message that is a web page's link: the page's picture, title and
// description as its preview fetches them; a click opens the page outside
// the program. Every text of the page is shown as plain text. Words the
// message holds beside its link are shown above the preview.
MessageDelegateBase {
    id: webPreviewDelegate

    readonly property string link: message?.link ?? ""
    readonly property alias preview: preview
    readonly property alias titleText: titleText
    readonly property alias descriptionText: descriptionText
    readonly property bool pictureShown: preview.imageUrl !== "" && picture.status === Image.Ready
    readonly property alias words: words
    readonly property int __pictureHeight: 150
    readonly property real __cardTop: words.visible ? words.height + 8 : 0

    objectName: "webPreviewDelegate"
    fixedBubbleWidth: 440
    contentHeight: __cardTop + __pictureHeight + 8 + titleText.height + 4 + descriptionText.height

    LinkPreview {
        id: preview
        url: webPreviewDelegate.link
    }

    MessageText {
        id: words
        objectName: "words"
        visible: webPreviewDelegate.message?.hasTextBesideLink ?? false
        width: parent.width
        message: webPreviewDelegate.message
        color: webPreviewDelegate.isOwn ? webPreviewDelegate.__style.ownTextColor
                                        : webPreviewDelegate.__style.userTextColor
    }

    MouseArea {
        objectName: "openArea"
        y: webPreviewDelegate.__cardTop
        width: parent.width
        height: parent.height - y
        cursorShape: Qt.PointingHandCursor
        onClicked: ZUVUtility.openWebLink(webPreviewDelegate.link)
    }

    Image {
        id: picture
        objectName: "previewPicture"
        y: webPreviewDelegate.__cardTop
        width: parent.width
        height: webPreviewDelegate.__pictureHeight
        source: preview.imageUrl
        asynchronous: true
        fillMode: Image.PreserveAspectCrop
        clip: true
        visible: webPreviewDelegate.pictureShown
    }

    Components.SvgIcon {
        objectName: "brokenImage"
        visible: !webPreviewDelegate.pictureShown
        x: (parent.width - width) / 2
        y: webPreviewDelegate.__cardTop + (webPreviewDelegate.__pictureHeight - height) / 2
        source: ZUVUtility.getImage("broken_image.svg")
        iconSize: 64
        color: webPreviewDelegate.__style.userTimeTextColor
    }

    Text {
        id: titleText
        objectName: "previewTitle"
        y: webPreviewDelegate.__cardTop + webPreviewDelegate.__pictureHeight + 8
        width: parent.width
        text: preview.title
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.family: Fonts.medium
        font.pixelSize: 14
        color: webPreviewDelegate.isOwn ? webPreviewDelegate.__style.ownTextColor
                                        : webPreviewDelegate.__style.userTextColor
    }

    Text {
        id: descriptionText
        objectName: "previewDescription"
        y: titleText.y + titleText.height + 4
        width: parent.width
        text: preview.description
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        maximumLineCount: 4
        elide: Text.ElideRight
        font.family: Fonts.regular
        font.pixelSize: 13
        color: webPreviewDelegate.isOwn ? webPreviewDelegate.__style.ownTimeTextColor
                                        : webPreviewDelegate.__style.userTimeTextColor
    }
}
