import QtQuick
import Styles

// A horizontal rule: it separates items laid out vertically.
Rectangle {
    implicitHeight: 1
    color: CurrentStyle.object.lineStyle.normalColor
}
