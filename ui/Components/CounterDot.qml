import QtQuick
import Styles
import zuv.settings
import Effects as Effects

// A round badge with a count of unseen items. While it shows, it bounces now
// and then to draw the eye.
Effects.RoundRect {
    id: counterDot

    property CounterStyle style: CurrentStyle.object.defaultCounter
    property int count: 0
    property int size: 16
    property int animateInterval: 25000
    property int maxHeight: -7
    property int minHeight: 2
    property alias fontSize: counterText.font.pixelSize
    property alias text: counterText.text

    width: size
    height: size
    radius: Math.floor(size / 2)
    fillColor: style.backgroundColor
    borderWidth: 1
    borderColor: style.borderColor
    visible: count > 0

    Text {
        id: counterText
        anchors.centerIn: parent
        text: counterDot.count > 99 ? "99+" : counterDot.count
        font.family: Fonts.regular
        font.pixelSize: 9
        color: counterDot.style.textColor
    }

    Bounce {
        objectName: "__bounce"
        active: ZUVSettings.selectedUserShared.enableAnimations ?? false
        restY: counterDot.minHeight
        peakY: counterDot.maxHeight
        interval: counterDot.animateInterval
    }
}
