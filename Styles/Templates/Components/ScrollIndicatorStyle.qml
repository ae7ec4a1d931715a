import QtQuick

QtObject {
    property color backgroundColor: "#777777"
}
