import QtQuick
import Styles

// A vertical rule: it separates items laid out horizontally.
Rectangle {
    implicitWidth: 1
    color: CurrentStyle.object.lineStyle.normalColor
}
