import QtQuick

QtObject {
    property color backgroundColor: "#FAFAFA"
    property color progressBackgroundColor: "#B7B7B7"
    property color borderColor: "#F0F0F0"
    property color progressColor: "#EA5B0C"
    property color valueTextColor1: "#505050"
    property color valueTextColor2: "#EA5B0C"
    property color legendTextColor: "#3D3D3D"
    property int radius: 18
}
