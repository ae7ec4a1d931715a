import QtQuick

// "light" colours serve text on light backgrounds, "dark" ones text on dark
// backgrounds.
QtObject {
    property color lightSelectionBackgroundColor: "#222222"
    property color darkSelectionBackgroundColor: "#FFFFFF"
    property color lightSelectedTextColor: "#FFFFFF"
    property color darkSelectedTextColor: "#3D3D3D"
}
