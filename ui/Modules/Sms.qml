import QtQuick
import Styles
import zuv.utility 1.0
import Components as Components
import ModuleSpecificComponents.Sms as Sms
import zuv.messaging

// The SMS sent from the account, newest at the bottom, and the editor of a
// new one. A navigation may hand in the recipients and open the editor.
Components.Module {
    id: smsModule

    // From the navigation's start data.
    property string editorNumbersString: ""
    property bool editorExpanded: false
    // The managers (a case may hand in its own).
    property var manager: ZUVMessaging.smsManager
    property var templatesManager: ZUVMessaging.messageTemplatesManager
    // The shared templates popup, or a case's own.
    property Sms.MessageTemplatesPopup templatesPopup: Components.Shell.messageTemplatesPopup
    readonly property int totalRows: manager?.allRowsCount ?? 0
    readonly property alias messageList: messageList
    readonly property alias editor: editor
    readonly property alias addButton: addButton

    function __loadMore() {
        if (messageList.atYBeginning)
            manager?.requestNextRows()
    }

    objectName: "sms"
    title: qsTr("Sms")

    content: Item {
        anchors.fill: parent
        anchors.margins: 12

        // Set on the footer the list made, which cannot read this document.
        Binding {
            target: messageList.footerItem
            property: "loading"
            value: messageList.count < smsModule.totalRows
        }

        Components.AnimatedListView {
            id: messageList
            objectName: "messageList"
            anchors.top: parent.top
            anchors.bottom: editor.top
            anchors.bottomMargin: editor.height > 0 ? 12 : 0
            width: parent.width
            // Bottom up: the first row, the newest message, sits at the bottom.
            verticalLayoutDirection: ListView.BottomToTop
            spacing: 12
            boundsBehavior: Flickable.StopAtBounds
            model: ZUVMessaging.smsMessages

            header: Item {
                width: ListView.view.width
                height: 44
            }

            delegate: Sms.SmsDelegate {
                width: ListView.view.width
            }

            // Drawn at the top of the bottom-up list, over the oldest message.
            footer: Components.PagingFooter {
                width: ListView.view.width
            }

            // The rows held before the view was made put the newest, and the
            // room of the add button below it, in sight.
            Component.onCompleted: positionViewAtBeginning()
            onAtYBeginningChanged: smsModule.__loadMore()
            // A page that does not fill the view leaves the top in sight: the
            // next one follows once its rows have taken their places.
            onCountChanged: {
                forceLayout()
                smsModule.__loadMore()
            }
        }

        Components.RoundButton {
            id: addButton
            objectName: "addButton"
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            size: 44
            iconSize: 24
            visible: !editor.expanded
            iconSource: ZUVUtility.getImage("add.svg")
            tip: qsTr("New SMS")
            onClicked: editor.expanded = !editor.expanded
        }

        Sms.SmsEditor {
            id: editor
            objectName: "smsEditor"
            anchors.bottom: parent.bottom
            width: parent.width
            height: implicitHeight
            manager: smsModule.manager
            templatesManager: smsModule.templatesManager
            templatesPopup: smsModule.templatesPopup
            Component.onCompleted: {
                recipientsField.text = smsModule.editorNumbersString
                expanded = smsModule.editorExpanded
            }
        }
    }
}
