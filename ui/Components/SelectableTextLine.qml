import QtQuick
import QtQuick.Controls as Controls
import Styles
import zuv.shell

// A one-line read-only text that the user can select and copy; elided to fit,
// but a copy of it all takes the whole text.
Item {
    id: selectableTextLine

    property string text: ""
    property alias font: __field.font
    property alias color: __field.color
    property alias elide: __metrics.elide
    property alias verticalAlignment: __field.verticalAlignment
    property alias horizontalAlignment: __field.horizontalAlignment
    property alias selectionColor: __field.selectionColor
    property alias selectedTextColor: __field.selectedTextColor
    property alias selectedText: __field.selectedText
    property alias cursorShape: __mouseArea.cursorShape
    property alias containsMouse: __mouseArea.containsMouse
    property alias contentWidth: __field.contentWidth
    readonly property int fullTextWidth: Math.ceil(__fullMetrics.advanceWidth)

    signal clicked()

    property int __pressPosition: 0

    function __copy() {
        const wholeShown = __field.selectionStart === 0 && __field.selectionEnd === __field.length
        const all = __field.selectedText === "" || wholeShown
        ZUVShell.setClipboardText(all ? text : __field.selectedText)
        if (all)
            __field.deselect()
    }

    implicitWidth: 150
    implicitHeight: __field.implicitHeight

    // The whole text's width, apart from the elided one, so that a caller may
    // size the line from it without a binding loop through the elide width.
    TextMetrics {
        id: __fullMetrics
        text: selectableTextLine.text
        font: __field.font
    }

    TextMetrics {
        id: __metrics
        text: selectableTextLine.text
        font: __field.font
        elide: Text.ElideRight
        elideWidth: selectableTextLine.width - 5
    }

    TextInput {
        id: __field
        anchors.fill: parent
        text: __metrics.elidedText
        readOnly: true
        selectByMouse: false
        // Kept while the copy menu has the focus; dropped below otherwise.
        persistentSelection: true
        font.family: Fonts.regular
        selectionColor: CurrentStyle.object.textSelection.lightSelectionBackgroundColor
        selectedTextColor: CurrentStyle.object.textSelection.lightSelectedTextColor
        onEditingFinished: {
            if (!__menu.visible)
                deselect()
        }
    }

    // Selection is done here so that the same presses also give clicks and the menu.
    MouseArea {
        id: __mouseArea
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        hoverEnabled: true
        cursorShape: Qt.IBeamCursor

        onPressed: (mouse) => {
            if (mouse.button !== Qt.LeftButton)
                return
            __field.forceActiveFocus()
            selectableTextLine.__pressPosition = __field.positionAt(mouse.x, mouse.y)
            __field.cursorPosition = selectableTextLine.__pressPosition
        }
        onPositionChanged: (mouse) => {
            if (pressedButtons & Qt.LeftButton)
                __field.select(selectableTextLine.__pressPosition, __field.positionAt(mouse.x, mouse.y))
        }
        onDoubleClicked: (mouse) => {
            if (mouse.button === Qt.LeftButton)
                __field.selectWord()
        }
        onClicked: (mouse) => {
            if (mouse.button === Qt.LeftButton) {
                selectableTextLine.clicked()
                return
            }
            if (__field.selectedText === "")
                __field.selectAll()
            __menu.popup()
        }
    }

    ContextMenu {
        id: __menu
        onClosed: __field.deselect()

        Controls.Action {
            text: qsTr("Copy")
            onTriggered: selectableTextLine.__copy()
        }
    }
}
