import QtQuick

QtObject {
    property color backgroundNormalColor: "#EFEFEF"
    property color backgroundPressedColor: "#FFFFFF"
    property color borderColor: "#E5E5E5"
    property int radius: 18
}
