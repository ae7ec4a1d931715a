import QtQuick

QtObject {
    property color backgroundColor: "#FFFFFF"
    property int radius: 18
}
