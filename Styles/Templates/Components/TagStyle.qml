import QtQuick

QtObject {
    property color backgroundNormalColor: "#EEEEEE"
    property color backgroundHoveredColor: "#EEEEEE"
    property color backgroundPressedColor: "#EEEEEE"
    property color borderColor: "#E0E0E0"
    property color textNormalColor: "#404040"
    property color textHoveredColor: "#404040"
    property color textPressedColor: "#404040"
    property color iconNormalColor: "#505050"
    property color iconHoveredColor: "#505050"
    property color iconPressedColor: "#505050"
}
