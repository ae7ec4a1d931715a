import QtQuick

QtObject {
    property color backgroundColor: "#EFEFEF"
    property color progressColor: "#606060"
    property color handleBackgroundColor: "#FFFFFF"
    property color handleBorderColor: "#606060"
}
