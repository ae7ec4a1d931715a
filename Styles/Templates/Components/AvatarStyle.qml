import QtQuick

QtObject {
    property color frameBackgroundColor: "#FFFFFF"
    property color frameBorderColor: "#EFEFEF"
}
