import QtQuick

QtObject {
    property color backgroundColor1: "#FFFFFF"
    property color backgroundColor2: "#F9F9F9"
    property color borderColor: "#F0F0F0"
    property color defaultTextColor: "#3D3D3D"
    property color defaultIconColor: "#3D3D3D"
    property color headerTextColor: "#666666"
    property color headerBackgroundColor: "#F2F2F2"
    property int radius: 18
    property ButtonStyle headerButtonStyle: ButtonStyle {
        iconNormalColor: "#606060"
        iconPressedColor: "#3D3D3D"
        iconHoveredColor: "#292929"
    }
}
