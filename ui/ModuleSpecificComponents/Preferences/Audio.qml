import QtQuick
import Styles

// Holds the Audio tab's place until the audio preferences are written.
Item {
    id: audioPage

    Text {
        objectName: "audioPlaceholderText"
        width: audioPage.width
        topPadding: 40
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        font.family: fontRegular.name
        font.pixelSize: 13
        color: CurrentStyle.object.module.headerTextColor
        text: qsTr("Audio preferences are not available yet.")
    }
}
