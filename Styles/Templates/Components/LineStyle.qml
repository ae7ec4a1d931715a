import QtQuick

QtObject {
    property color normalColor: "#E5E5E5"
}
