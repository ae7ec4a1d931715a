import QtQuick

// Colours of every button-like control, named element + state + "Color".
// A checked colour is the pressed colour under a second name: a layer may set
// either, and both read the result.
QtObject {
    id: root

    property int radius: 10

    property color backgroundNormalColor: "transparent"
    property color backgroundPressedColor: "transparent"
    property color backgroundHoveredColor: "transparent"
    property color backgroundDisabledColor: "transparent"
    property alias backgroundCheckedColor: root.backgroundPressedColor

    property color borderNormalColor: "#E5E5E5"
    property color borderPressedColor: "#E5E5E5"
    property color borderHoveredColor: "#E5E5E5"
    property color borderDisabledColor: "#E5E5E5"
    property alias borderCheckedColor: root.borderPressedColor

    property color iconNormalColor: "#FFFFFF"
    property color iconPressedColor: "#FFFFFF"
    property color iconHoveredColor: "#FFFFFF"
    property color iconDisabledColor: "#818181"
    property alias iconCheckedColor: root.iconPressedColor

    property color textNormalColor: "#FFFFFF"
    property color textPressedColor: "#FFFFFF"
    property color textHoveredColor: "#FFFFFF"
    property color textDisabledColor: "#818181"
    property alias textCheckedColor: root.textPressedColor

    // The mark of check boxes, radio buttons and switches has a checked state
    // of its own.
    property color indicatorBackgroundNormalColor: "transparent"
    property color indicatorBackgroundCheckedColor: "transparent"
    property color indicatorBackgroundDisabledColor: "transparent"
    property color indicatorIconNormalColor: "#000000"
    property color indicatorIconCheckedColor: "#000000"
    property color indicatorIconDisabledColor: "#000000"
    property color indicatorBorderNormalColor: "#000000"
    property color indicatorBorderCheckedColor: "#000000"
    property color indicatorBorderDisabledColor: "#000000"
}
