import QtQuick

// The visitor is typing: three dots that light up one after another.
Item {
    id: typingIndicator

    property bool typing: false

    visible: typing
    width: 38
    height: 38
}
