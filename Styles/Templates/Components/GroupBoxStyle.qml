import QtQuick

QtObject {
    property color lineColor: "#E5E5E5"
    property color textNormalColor: "#777777"
    property color textDisabledColor: "#E5E5E5"
    property int radius: 10
}
