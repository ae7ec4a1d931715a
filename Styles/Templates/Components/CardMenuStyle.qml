import QtQuick

QtObject {
    property color cardBorderColor: "#F2F2F2"
    property color cardBorderDisabledColor: "#E8E8E8"
    property color iconAreaColor: "#F2F2F2"
    property color iconAreaDisabledColor: "#E8E8E8"
    property color iconColor: "#3D3D3D"
    property color iconDisabledColor: "#B7B7B7"
    property color contentAreaColor: "#FFFFFF"
    property color contentAreaDisabledColor: "#F5F5F5"
    property color titleColor: "#3D3D3D"
    property color titleDisabledColor: "#B7B7B7"
    property color descriptionColor: "#3D3D3D"
    property color descriptionDisabledColor: "#B7B7B7"
    property int radius: 18
}
