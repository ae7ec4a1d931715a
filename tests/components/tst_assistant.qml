import QtQuick

// The cases need no stand-in of the root document.
Item {
    width: 1200
    height: 800

    AssistantCases { anchors.fill: parent }
}
