import QtQuick

QtObject {
    property MenuPopupStyle popupStyle: MenuPopupStyle {}
    property ButtonStyle buttonStyle: ButtonStyle {}
    // The dimmer second line of an entry.
    property color subTextNormalColor: "#727272"
    property color subTextPressedColor: "#727272"
    property color subTextDisabledColor: "#B7B7B7"
}
