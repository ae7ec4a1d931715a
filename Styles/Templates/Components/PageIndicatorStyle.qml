import QtQuick

QtObject {
    property color dotColor: "#F0F0F0"
    property color activeDotColor: "#F0F0F0"
}
