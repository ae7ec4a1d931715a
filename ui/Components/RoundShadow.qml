import QtQuick

// A soft shadow drawn under a round or pill-shaped item; place it before the item.
BorderImage {
    id: roundShadow

    property Item target: null

    anchors.fill: target
    anchors.leftMargin: -3
    anchors.rightMargin: -3
    anchors.topMargin: -3
    anchors.bottomMargin: -4
    source: "qrc:///ui/Images/RoundShadow.png"
    border.left: roundShadow.height / 2
    border.right: roundShadow.height / 2
    border.top: roundShadow.height / 2
    border.bottom: roundShadow.height / 2
}
