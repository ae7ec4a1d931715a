import QtQuick
import "qrc:/Styles/Styles/Templates/Components"

QtObject {
    property color backgroundColor: "#FFFFFF"
    property color borderColor: "#F0F0F0"
    property color textColor: "#222222"
    property color iconColor: "#222222"
    property color placeholderTextColor: "#B7B7B7"
    property int radius: 18
    property ButtonStyle button1: ButtonStyle {}
    property ButtonStyle button2: ButtonStyle {}
}
