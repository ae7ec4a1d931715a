import QtQuick

QtObject {
    property color backgroundColor: "transparent"
    property color textColor: "#3D3D3D"
    property color disabledTextColor: "#777777"
    property color placeholderTextColor: "#777777"
    property color headlightLineActiveColor: "#E5E5E5"
    property color headlightLineNormalColor: "#E5E5E5"
    property int radius: 12
}
