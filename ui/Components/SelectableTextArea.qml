import QtQuick
import QtQuick.Controls as Controls
import Styles
import zuv.shell

// A read-only rich text that the user can select and copy, with live links.
Item {
    id: selectableTextArea

    property alias text: __edit.text
    property alias font: __edit.font
    property alias color: __edit.color
    property alias textFormat: __edit.textFormat
    property alias horizontalAlignment: __edit.horizontalAlignment
    property alias selectionColor: __edit.selectionColor
    property alias selectedTextColor: __edit.selectedTextColor
    property alias wrapMode: __edit.wrapMode
    property alias containsMouse: __hover.hovered

    signal linkActivated(string link)

    function __copy() {
        const all = __edit.selectedText === ""
        if (all)
            __edit.selectAll()
        ZUVShell.setClipboardText(__edit.selectedText)
        if (all)
            __edit.deselect()
    }

    implicitWidth: __edit.implicitWidth
    implicitHeight: __edit.implicitHeight

    TextEdit {
        id: __edit
        width: selectableTextArea.width
        readOnly: true
        selectByMouse: true
        textFormat: TextEdit.RichText
        wrapMode: TextEdit.Wrap
        font.family: Fonts.regular
        selectionColor: CurrentStyle.object.textSelection.lightSelectionBackgroundColor
        selectedTextColor: CurrentStyle.object.textSelection.lightSelectedTextColor
        onLinkActivated: (link) => selectableTextArea.linkActivated(link)

        // Handlers, unlike a mouse area, leave the left button to the edit.
        HoverHandler {
            id: __hover
            cursorShape: __edit.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.IBeamCursor
        }
        TapHandler {
            acceptedButtons: Qt.RightButton
            onTapped: {
                if (__edit.selectedText === "")
                    __edit.selectAll()
                __menu.popup()
            }
        }
    }

    ContextMenu {
        id: __menu
        onClosed: __edit.deselect()

        Controls.Action {
            text: qsTr("Copy")
            onTriggered: selectableTextArea.__copy()
        }
    }
}
