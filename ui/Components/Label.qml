import QtQuick
import Styles

Text {
    id: label

    property LabelStyle componentStyle: CurrentStyle.object.label
    property bool error: false

    height: 20
    verticalAlignment: Text.AlignVCenter
    elide: Text.ElideRight
    wrapMode: Text.Wrap
    // Most of what labels show comes from outside (callers' names, SIP
    // texts): shown as written, never as markup. A label that shows markup
    // of its own says so.
    textFormat: Text.PlainText
    font.family: Fonts.regular
    font.pixelSize: 12
    color: !enabled ? componentStyle.textDisabledColor
                    : error ? componentStyle.textErrorColor : componentStyle.textNormalColor
}
