import QtQuick

// The checked text colour is the pressed one (see ButtonStyle).
ButtonStyle {
    indicatorBackgroundNormalColor: "#FFFFFF"
    indicatorBackgroundCheckedColor: "#505050"
    indicatorIconNormalColor: "#FFFFFF"
    indicatorBorderNormalColor: "#777777"
    indicatorBorderCheckedColor: "#777777"
    textNormalColor: "#777777"
    textCheckedColor: "#3D3D3D"
}
