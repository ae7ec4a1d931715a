import QtQuick

// The cases need no stand-in of the root document.
Item {
    width: 952
    height: 762

    ChatWidgetsCases { anchors.fill: parent }
}
