import QtQuick
import Styles

Text {
    id: label

    property QtObject componentStyle: CurrentStyle.object.label
    property bool error: false

    height: 20
    verticalAlignment: Text.AlignVCenter
    elide: Text.ElideRight
    wrapMode: Text.Wrap
    font.family: Fonts.regular
    font.pixelSize: 12
    color: !enabled ? componentStyle.textDisabledColor
                    : error ? componentStyle.textErrorColor : componentStyle.textNormalColor
}
