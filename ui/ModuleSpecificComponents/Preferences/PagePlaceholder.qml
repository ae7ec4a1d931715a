import QtQuick
import Styles

// Holds the place of a preference page that is not written yet.
Item {
    id: pagePlaceholder

    property alias text: placeholderText.text

    Text {
        id: placeholderText
        objectName: "pagePlaceholderText"
        width: pagePlaceholder.width
        topPadding: 40
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        font.family: fontRegular.name
        font.pixelSize: 13
        color: CurrentStyle.object.module.headerTextColor
    }
}
