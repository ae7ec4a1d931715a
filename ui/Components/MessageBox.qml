import QtQuick
import Styles

// The one message box of the window. Each caller passes a disabled
// Connections to show(); it is enabled while the box is open, so only the
// caller that opened the box hears its answer.
Popup {
    id: messageBox

    property QtObject connector: null
    property bool __closedByEnter: false
    // Set by a button: that button's signal is the answer, the closing rule
    // must not add a second one.
    property bool __answered: false

    signal okClicked()
    signal cancelClicked()

    function show(header, text, okVisible, cancelVisible, connection) {
        connector = __takeConnection(connector, connection)
        title = header
        setText(text)
        okButton.visible = okVisible
        cancelButton.visible = cancelVisible
        __closedByEnter = false
        __answered = false
        open()
    }

    function setText(text) {
        bodyText.text = text
    }

    function __answer(ok) {
        __answered = true
        if (ok)
            okClicked()
        else
            cancelClicked()
        close()
    }

    function __closeByEnter() {
        __closedByEnter = true
        close()
    }

    // Escape, a press outside and Enter answer too: the box never closes
    // without telling its caller.
    onAboutToHide: {
        if (!__answered) {
            if (okButton.visible && (__closedByEnter || !cancelButton.visible))
                okClicked()
            else
                cancelClicked()
        }
        if (connector)
            connector.enabled = false
    }

    Column {
        width: 400
        spacing: 16
        focus: true

        Keys.onReturnPressed: messageBox.__closeByEnter()
        Keys.onEnterPressed: messageBox.__closeByEnter()

        Text {
            id: bodyText
            width: parent.width
            wrapMode: Text.Wrap
            font.family: Fonts.bold
            font.weight: Font.Bold
            font.pixelSize: 13
            color: CurrentStyle.object.module.defaultTextColor
            // Underlined in the text's own colour: the default blue is unreadable on the dark style.
            linkColor: color
            onLinkActivated: link => Qt.openUrlExternally(link)
        }

        Row {
            width: parent.width
            layoutDirection: Qt.RightToLeft
            spacing: 16

            RectButton {
                id: cancelButton
                visible: false
                style: CurrentStyle.object.button2
                text: qsTr("Cancel")
                onClicked: messageBox.__answer(false)
            }

            RectButton {
                id: okButton
                visible: false
                style: CurrentStyle.object.button3
                text: qsTr("OK")
                onClicked: messageBox.__answer(true)
            }
        }
    }
}
