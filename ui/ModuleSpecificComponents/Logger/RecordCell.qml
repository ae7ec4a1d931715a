import QtQuick

// A column of a record row: white wrapped text.
Text {
    padding: 4
    wrapMode: Text.WrapAtWordBoundaryOrAnywhere
    textFormat: Text.PlainText
    font.family: fontRegular.name
    font.pixelSize: 14
    color: "#FFFFFF"
}
