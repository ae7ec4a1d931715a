import QtQuick

ButtonStyle {
    indicatorIconNormalColor: "#505050"
    indicatorIconDisabledColor: "#818181"
    indicatorBorderCheckedColor: "#505050"
    indicatorBorderNormalColor: "#777777"
    indicatorBorderDisabledColor: "#818181"
    textNormalColor: "#777777"
    textPressedColor: "#3D3D3D"
    textDisabledColor: "#818181"
}
