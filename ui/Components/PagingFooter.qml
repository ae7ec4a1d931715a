import QtQuick
import Styles

// The last line of a paged list: whether more rows are on their way.
Item {
    id: pagingFooter

    // More rows are still to come.
    property bool loading: false

    implicitHeight: 48

    Text {
        objectName: "footerText"
        anchors.centerIn: parent
        textFormat: Text.PlainText
        font.family: Fonts.regular
        font.pixelSize: 12
        color: CurrentStyle.object.listDelegate.subTextNormalColor
        text: pagingFooter.loading ? qsTr("Loading...") : qsTr("No more data")
    }
}
