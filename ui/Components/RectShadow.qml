import QtQuick

// A soft shadow drawn under a rectangular item; place it before the item.
BorderImage {
    property Item target: null

    anchors.fill: target
    anchors.leftMargin: -3
    anchors.rightMargin: -3
    anchors.topMargin: -2
    anchors.bottomMargin: -4
    source: "qrc:///ui/Images/RectShadow.png"
    border.left: 5
    border.right: 5
    border.top: 5
    border.bottom: 5
}
