import QtQuick
import QtQuick.Controls as Controls
import Styles

// A titled group with a rule under the title, flush with its surroundings.
Controls.GroupBox {
    id: groupBox

    property GroupBoxStyle style: CurrentStyle.object.groupBox
    property alias labelExtras: extras.children

    leftPadding: 0
    rightPadding: 0
    bottomPadding: 0
    topPadding: titleBar.height

    background: null
    label: __label

    // Declared apart: the label's parts carry ids, which an inline label
    // (a deferred property) may not.
    property Item __label: Item {
        id: titleBar
        width: groupBox.width
        height: 42

        Text {
            id: titleText
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, parent.width - extras.width - 8)
            text: groupBox.title
            elide: Text.ElideRight
            font.family: Fonts.medium
            font.weight: Font.Medium
            font.pixelSize: 11
            color: groupBox.enabled ? groupBox.style.textNormalColor : groupBox.style.textDisabledColor
        }

        Row {
            id: extras
            anchors.left: titleText.right
            anchors.leftMargin: 8
            anchors.verticalCenter: parent.verticalCenter
        }

        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: groupBox.style.lineColor
        }
    }
}
