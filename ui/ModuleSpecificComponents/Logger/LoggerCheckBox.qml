import QtQuick
import Components as Components
import Styles

// A check box of the log viewer, light on its dark background in both styles.
Components.CheckBox {
    font.pixelSize: 13
    style: CheckBoxStyle {
        textNormalColor: "#B7B7B7"
        textCheckedColor: "#FFFFFF"
        indicatorBackgroundNormalColor: "transparent"
        indicatorBackgroundCheckedColor: "#5A9BD5"
        indicatorBorderNormalColor: "#8A8A8A"
        indicatorIconNormalColor: "#FFFFFF"
    }
}
