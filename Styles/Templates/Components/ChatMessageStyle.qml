import QtQuick

QtObject {
    property color ownBackgroundColor: "#ECF1F9"
    property color ownTextColor: "#1B2530"
    property color ownNameTextColor: "#1B2530"
    property color ownTimeTextColor: "#5C6570"
    property color userBackgroundColor: "#F3F4F6"
    property color userTextColor: "#1B2530"
    property color userNameTextColor: "#1B2530"
    property color userTimeTextColor: "#5C6570"
    property color footerTextColor: "#5C6570"
    property color headerTextColor: "#5C6570"
    property int radius: 18
    property color borderColor: "#D5DBE2"
    property ButtonStyle userButtonStyle: ButtonStyle {
        iconNormalColor: "#777777"
        iconPressedColor: "#999999"
        iconHoveredColor: "#999999"
    }
    property ButtonStyle ownButtonStyle: ButtonStyle {
        iconNormalColor: "#777777"
        iconPressedColor: "#FFFFFF"
        iconHoveredColor: "#FFFFFF"
    }
}
