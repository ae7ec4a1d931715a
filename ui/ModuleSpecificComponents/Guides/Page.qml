import QtQuick
import Styles

// One step of the guides: title, screenshot and explanation.
Item {
    id: page

    property string title
    property string text
    property url image
    readonly property ModuleStyle __style: CurrentStyle.object.module

    Text {
        id: titleText
        objectName: "title"
        y: 10
        width: parent.width
        elide: Text.ElideRight
        textFormat: Text.PlainText
        font.family: Fonts.bold
        font.bold: true
        font.pixelSize: 18
        color: page.__style.defaultTextColor
        text: page.title
    }

    Rectangle {
        id: imageArea
        anchors {
            top: titleText.bottom
            topMargin: 10
            bottom: bodyText.top
            bottomMargin: 10
        }
        width: parent.width
        radius: page.__style.radius
        color: page.__style.headerBackgroundColor

        Image {
            objectName: "image"
            anchors.centerIn: parent
            width: parent.width - 8
            height: parent.height - 8
            fillMode: Image.PreserveAspectFit
            visible: status === Image.Ready
            source: page.image
        }

        Column {
            objectName: "imagePlaceholder"
            anchors.centerIn: parent
            visible: String(page.image) === ""
            spacing: 4

            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                font.pixelSize: 32
                color: page.__style.defaultTextColor
                text: "\u{1F5BC}"
            }

            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                font.family: Fonts.regular
                font.pixelSize: 11
                color: page.__style.defaultTextColor
                text: qsTr("Screenshot placeholder")
            }
        }
    }

    Text {
        id: bodyText
        objectName: "text"
        anchors.bottom: parent.bottom
        width: parent.width
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        lineHeight: 1.4
        font.family: Fonts.regular
        font.pixelSize: 13
        color: page.__style.defaultTextColor
        text: page.text
    }
}
