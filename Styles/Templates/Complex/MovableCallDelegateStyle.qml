import QtQuick

QtObject {
    property color backgroundNormalColor: "#EFEFEF"
    property color backgroundPressedColor: "#FFFFFF"
    property color borderColor: "#E5E5E5"
    // The frame of the selected call's row.
    property color selectedBorderColor: "#EA5B0C"
    // The "+N" of a call with further parties.
    property color extraPartiesColor: "#EA5B0C"
    property int radius: 18
}
