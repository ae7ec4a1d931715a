import QtQuick
import Components as Components

// A tooltip for other people's texts (names, descriptions): shown as
// written, never read as markup.
Components.ToolTip {
    id: plainToolTip

    contentItem: Text {
        text: plainToolTip.text
        font: plainToolTip.font
        color: plainToolTip.style.textColor
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
    }
}
