pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Styles
import zuv.utility 1.0
import Components as Components

// How a new sound file is made: recorded with the microphone or rendered
// from a text.
ColumnLayout {
    id: selector

    signal chosen(string itemId)

    spacing: 12

    Repeater {
        model: [
            { itemId: "recording", icon: "mic_on.svg", header: qsTr("Recording"),
              description: qsTr("Create a recording using microphone") },
            { itemId: "textToSpeech", icon: "rate_review.svg", header: qsTr("Text-to-Speech"),
              description: qsTr("Create a recording using text to speech") }
        ]

        delegate: MouseArea {
            id: choice

            required property var modelData
            readonly property CardMenuStyle style: CurrentStyle.object.cardMenu

            objectName: modelData.itemId + "Choice"
            Layout.fillWidth: true
            Layout.preferredHeight: 64
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: selector.chosen(modelData.itemId)

            Rectangle {
                anchors.fill: parent
                radius: choice.style.radius
                color: choice.style.contentAreaColor
                border.color: choice.containsMouse ? choice.style.iconColor : choice.style.cardBorderColor

                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 16
                    anchors.rightMargin: 16
                    spacing: 16

                    Components.SvgIcon {
                        iconSize: 28
                        source: ZUVUtility.getImage(choice.modelData.icon)
                        color: choice.style.iconColor
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2

                        Text {
                            Layout.fillWidth: true
                            text: choice.modelData.header
                            elide: Text.ElideRight
                            font.family: Fonts.medium
                            font.pixelSize: 14
                            color: choice.style.titleColor
                        }

                        Text {
                            Layout.fillWidth: true
                            text: choice.modelData.description
                            elide: Text.ElideRight
                            font.family: Fonts.regular
                            font.pixelSize: 12
                            color: choice.style.descriptionColor
                        }
                    }
                }
            }
        }
    }

    Item {
        Layout.fillHeight: true
    }
}
