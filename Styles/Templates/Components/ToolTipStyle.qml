import QtQuick

QtObject {
    property color backgroundColor: "#222222"
    property color textColor: "#FFFFFF"
    property real radius: 10
}
