import QtQuick
import Styles

// The oldest end of the room view, made outside the view's document: Qt 6.4
// makes a list's footer in a context of its own, which a component bound to
// its document refuses. The view sets its text.
Component {
    Item {
        id: roomFooter

        property string text: ""

        width: ListView.view.width
        height: 48

        Text {
            objectName: "footerText"
            anchors.centerIn: parent
            textFormat: Text.PlainText
            font.family: Fonts.regular
            font.pixelSize: 12
            color: CurrentStyle.object.listDelegate.textNormalColor
            opacity: 0.6
            text: roomFooter.text
        }
    }
}
