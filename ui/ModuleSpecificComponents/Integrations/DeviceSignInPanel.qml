import QtQuick
import QtQuick.Layouts
import Styles
import zuv.utility 1.0
import Components as Components
import zuv.shell

// While the Salesforce device sign-in waits: the code to enter and the page
// to enter it on, for a user whose browser did not open; hidden otherwise.
ColumnLayout {
    id: deviceSignInPanel

    // The sign-in's code and page; an empty code: no sign-in waits.
    property string userCode
    property string page

    objectName: "deviceSignInPanel"
    visible: userCode !== ""
    spacing: 6

    Components.Label {
        Layout.fillWidth: true
        text: qsTr("Waiting for the Salesforce sign-in. Open this address in a browser and enter the code:")
    }

    Components.Label {
        objectName: "verificationPage"
        Layout.fillWidth: true
        elide: Text.ElideMiddle
        wrapMode: Text.NoWrap
        text: deviceSignInPanel.page
    }

    RowLayout {
        spacing: 12

        Text {
            objectName: "userCode"
            textFormat: Text.PlainText
            font.family: Fonts.bold
            font.pixelSize: 18
            color: CurrentStyle.object.module.defaultTextColor
            text: deviceSignInPanel.userCode
        }

        Components.RectButton {
            objectName: "copyButton"
            style: CurrentStyle.object.button3
            iconSource: ZUVUtility.getImage("content_copy.svg")
            text: qsTr("Copy address")
            onClicked: ZUVShell.setClipboardText(deviceSignInPanel.page)
        }
    }
}
