import QtQuick

QtObject {
    property TabBarStyle tabBarStyle: TabBarStyle {}
    property color itemBackgroundNormalColor: "transparent"
    property color itemBackgroundSelectedColor: "#CCCCCC"
    property color backgroundColor: "#FFFFFF"
    property color borderColor: "#E5E5E5"
    property int radius: 18
}
