import QtQuick
import Styles
import Components as Components
import Effects as Effects

// A message that is a picture's link: the picture, loaded in the background
// and rounded, with a spinner meanwhile; the message's text where it fails.
MessageDelegateBase {
    id: imageDelegate

    // Only web pictures: a link of any other scheme is not loaded.
    readonly property string pictureUrl: /^https?:\/\//i.test(message?.link ?? "") ? message.link : ""
    readonly property bool failed: pictureUrl === "" || picture.status === Image.Error
    readonly property bool pictureLoading: !failed && picture.status !== Image.Ready
    readonly property real __pictureWidth: Math.min(picture.implicitWidth, maxBubbleWidth - 2 * __margin)
    readonly property alias picture: picture
    readonly property Item fallbackText: fallback.textArea

    objectName: "imageDelegate"
    contentWidth: failed ? Math.ceil(fallback.textArea.implicitWidth) : pictureLoading ? spinner.width : __pictureWidth
    contentHeight: failed ? fallback.height
                          : pictureLoading ? spinner.height
                                           : (picture.implicitWidth > 0
                                              ? Math.round(__pictureWidth * picture.implicitHeight / picture.implicitWidth)
                                              : 0)

    Image {
        id: picture
        width: imageDelegate.__pictureWidth
        height: imageDelegate.contentHeight
        source: imageDelegate.pictureUrl
        asynchronous: true
        fillMode: Image.PreserveAspectFit
        visible: false
    }

    Effects.OpacityMask {
        objectName: "roundedPicture"
        anchors.fill: picture
        visible: !imageDelegate.failed && !imageDelegate.pictureLoading
        source: picture
        radius: 8
    }

    Components.LoadingIndicator {
        id: spinner
        objectName: "spinner"
        visible: imageDelegate.pictureLoading
        running: visible
        width: 32
        height: 32
        color: imageDelegate.__style.userTimeTextColor
    }

    MessageText {
        id: fallback
        visible: imageDelegate.failed
        width: parent.width
        message: imageDelegate.message
        color: imageDelegate.isOwn ? imageDelegate.__style.ownTextColor : imageDelegate.__style.userTextColor
    }
}
