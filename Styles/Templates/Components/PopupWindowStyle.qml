import QtQuick

QtObject {
    property color formBackgroundColor: "#FFFFFF"
    property color formBorderColor: "#E5E5E5"
    property color defaultTextColor: "#3D3D3D"
    property int formRadius: 18
}
