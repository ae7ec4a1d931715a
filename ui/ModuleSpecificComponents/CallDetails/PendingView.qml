import QtQuick
import Styles

// Holds the place of a view of the call details that the program does not
// have yet, and says so.
Item {
    id: pendingView

    property alias text: message.text

    Text {
        id: message
        width: pendingView.width
        topPadding: 40
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        font.family: Fonts.regular
        font.pixelSize: 13
        color: CurrentStyle.object.module.headerTextColor
    }
}
