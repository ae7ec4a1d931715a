import QtQuick

QtObject {
    property color textColor: "#999999"
}
