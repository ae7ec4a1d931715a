import QtQuick

QtObject {
    property color backgroundColor: "#FFFFFF"
    property color progressColor: "#606060"
    property color disabledColor: "#EFEFEF"
}
