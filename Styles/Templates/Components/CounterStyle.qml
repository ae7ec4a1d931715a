import QtQuick

QtObject {
    property color backgroundColor: "#E25957"
    property color textColor: "#FFFFFF"
    property color borderColor: "#E25957"
}
