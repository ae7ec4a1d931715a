import QtQuick
import Styles

// How long the text is as an SMS: characters and messages, as the SMS
// manager counts them. Empty for an empty text.
Text {
    id: lengthCounter

    // The SMS manager (lengthText(text)) and the text counted.
    property var manager: null
    property string messageText: ""

    objectName: "lengthCounter"
    textFormat: Text.PlainText
    horizontalAlignment: Text.AlignRight
    font.family: Fonts.regular
    font.pixelSize: 12
    color: CurrentStyle.object.module.headerTextColor
    text: lengthCounter.manager?.lengthText(lengthCounter.messageText) ?? ""
}
