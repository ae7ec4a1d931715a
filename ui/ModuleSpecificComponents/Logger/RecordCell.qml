import QtQuick
import Styles

// A column of a record row: white wrapped text.
Text {
    padding: 4
    wrapMode: Text.WrapAtWordBoundaryOrAnywhere
    textFormat: Text.PlainText
    font.family: Fonts.regular
    font.pixelSize: 14
    color: "#FFFFFF"
}
