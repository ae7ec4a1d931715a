import QtQuick

// The cases need no stand-in of the root document.
Item {
    width: 400
    height: 300

    Loader { anchors.fill: parent; source: "AvatarCases.qml" }
}
