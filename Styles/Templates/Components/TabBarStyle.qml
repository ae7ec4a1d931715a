import QtQuick

QtObject {
    property color highlightColor: "#000000"
    property color lineColor: "#000000"
    property ButtonStyle buttonStyle: ButtonStyle {}
}
