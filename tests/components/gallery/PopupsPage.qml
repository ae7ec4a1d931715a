import QtQuick
import QtQuick.Controls as Controls
import Styles
import Components
import zuv.objects 1.0

// The dialogs, for screenshots: one of each opened inside its own frame on
// the page (not over the window), and buttons that open the shared ones.
Item {
    id: page

    width: 920
    implicitHeight: flow.implicitHeight + 40

    component Caption: Text {
        font.family: Fonts.regular
        font.pixelSize: 11
        color: "#888888"
    }

    // A frame on the page that holds an open dialog.
    component Frame: Item {
        width: 440
        height: 300
    }

    Flow {
        id: flow
        x: 20
        y: 20
        width: parent.width - 40
        spacing: 24

        Column {
            spacing: 6
            Caption { text: "Popup with title" }
            Frame {
                id: popupFrame
                height: 180
                Popup {
                    parent: popupFrame
                    modal: false
                    closePolicy: Controls.Popup.NoAutoClose
                    title: "Exit"
                    visible: true
                    Text {
                        width: 360
                        wrapMode: Text.Wrap
                        font.family: Fonts.regular
                        font.pixelSize: 13
                        color: CurrentStyle.object.module.defaultTextColor
                        text: "Content of a popup: the frame grows with what it holds."
                    }
                }
            }
        }

        Column {
            spacing: 6
            Caption { text: "PopupHeader" }
            PopupHeader { width: 300; title: "HEADER WITH CLOSE BUTTON" }
            PopupHeader { width: 300; title: "Header without close button"; closeButtonVisible: false }
            Caption { text: "Open the shared dialogs" }
            Row {
                spacing: 8
                RectButton {
                    text: "Message"
                    onClicked: messageBox.show("Delete contact", "The contact is deleted for good.", true, true, null)
                }
                RectButton {
                    text: "Note"
                    onClicked: textEditor.show("Call note", "Called back about the invoice.", null)
                }
                RectButton {
                    text: "Notification"
                    onClicked: notificationComponent.createObject(page).show()
                }
            }
        }

        Column {
            spacing: 6
            Caption { text: "MessageBox" }
            Frame {
                id: messageFrame
                height: 200
                MessageBox {
                    parent: messageFrame
                    modal: false
                    closePolicy: Controls.Popup.NoAutoClose
                    // Opened once the page is in a window.
                    Component.onCompleted: Qt.callLater(show, "Sign out", "Calls in progress end when you sign out. "
                                                + "<a href=\"https://example.invalid\">Read more</a>",
                                                true, true, null)
                }
            }
        }

        Column {
            spacing: 6
            Caption { text: "TextEditor" }
            Frame {
                id: editorFrame
                height: 360
                TextEditor {
                    parent: editorFrame
                    modal: false
                    closePolicy: Controls.Popup.NoAutoClose
                    Component.onCompleted: Qt.callLater(show, "Call note", "Customer asks for a callback tomorrow.", null)
                }
            }
        }
    }

    Component {
        id: notificationComponent
        NotificationWindow {
            id: galleryNotification
            qScreen: ZUVDesktop.primaryScreen
            contentHeight: 44

            Rectangle {
                anchors.fill: parent
                radius: 10
                color: "#525252"
            }

            Timer {
                running: true
                interval: 5000
                onTriggered: galleryNotification.destroy()
            }
        }
    }
}
