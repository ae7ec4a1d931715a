import QtQuick
import Styles

// A service's small label button followed by what the service found (a
// caller's name). A click opens the found record in the browser.
Item {
    id: integrationButton

    property ButtonStyle style: CurrentStyle.object.integrationButton
    // The service's name on the label.
    property alias text: label.text
    // The found record's name, beside the label.
    property alias name: nameLabel.text
    property string url: ""
    // The label alone: the least a row may squeeze the button to.
    readonly property alias labelWidth: labelButton.width

    signal clicked()

    objectName: "integrationButton"
    implicitWidth: labelButton.width + row.spacing + Math.ceil(nameLabel.implicitWidth)
    implicitHeight: row.height

    Row {
        id: row

        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        Rectangle {
            id: labelButton

            objectName: "integrationLabel"
            width: Math.ceil(label.implicitWidth) + 8
            height: 14
            anchors.verticalCenter: parent.verticalCenter
            radius: integrationButton.style.radius
            color: labelArea.pressed ? integrationButton.style.backgroundPressedColor
                 : labelArea.containsMouse ? integrationButton.style.backgroundHoveredColor
                 : integrationButton.style.backgroundNormalColor

            Text {
                id: label

                anchors.centerIn: parent
                font.family: Fonts.medium
                font.weight: Font.Medium
                font.pixelSize: 11
                color: integrationButton.style.textNormalColor
            }

            MouseArea {
                id: labelArea

                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: {
                    if (integrationButton.url !== "")
                        Qt.openUrlExternally(integrationButton.url)
                    integrationButton.clicked()
                }
            }
        }

        Label {
            id: nameLabel

            objectName: "integrationName"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, Math.min(Math.ceil(implicitWidth), integrationButton.width - labelButton.width - row.spacing))
            wrapMode: Text.NoWrap

            HoverHandler { id: nameHover }

            ToolTip {
                objectName: "integrationNameTip"
                visible: nameHover.hovered && nameLabel.text !== ""
                text: nameLabel.text
            }
        }
    }
}
