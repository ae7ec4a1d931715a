import QtQuick

QtObject {
    property color backgroundNormal1Color: "#FFFFFF"
    property color backgroundNormal2Color: "#EFEFEF"
    property color text1Color: "#3D3D3D"
    property color text2Color: "#777777"
    property color textDisabledColor: "#E5E5E5"
    property color selectionColor: "#CCCCCC"
}
