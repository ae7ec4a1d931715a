import QtQuick
import QtQuick.Controls as Controls
import Styles

Controls.TextArea {
    id: textArea

    property TextInputStyle style: CurrentStyle.object.defaultMultiLineInput
    property int charactersLimit: 999999
    property color backgroundColor: style.backgroundColor
    property bool triggerAcceptedOnEnter: true
    property int radius: style.radius
    // Unlike placeholderText, this one wraps over several lines.
    property string multilinePlaceholder: ""
    property bool frameVisible: false

    signal accepted()
    // Text beyond charactersLimit was cut off.
    signal limitCut()

    readonly property bool __multilinePlaceholderShown: multilinePlaceholder !== "" && length === 0
                                                        && preeditText === ""

    implicitHeight: Math.max(contentHeight + topPadding + bottomPadding,
                             implicitBackgroundHeight,
                             __multilinePlaceholderShown
                             ? __multilinePlaceholderText.implicitHeight + topPadding + bottomPadding : 0)

    font.family: Fonts.regular
    font.pixelSize: 14
    wrapMode: TextEdit.Wrap
    selectByMouse: true
    color: style.textColor
    placeholderTextColor: style.placeholderTextColor
    selectionColor: CurrentStyle.object.textSelection.lightSelectionBackgroundColor
    selectedTextColor: CurrentStyle.object.textSelection.lightSelectedTextColor

    // Cut here rather than refuse the key, so that a long paste keeps its head.
    onTextChanged: {
        if (length > charactersLimit) {
            remove(charactersLimit, length)
            limitCut()
        }
    }

    Keys.onPressed: (event) => {
        const isEnter = event.key === Qt.Key_Return || event.key === Qt.Key_Enter
        const newLineModifiers = event.modifiers & (Qt.ControlModifier | Qt.ShiftModifier)
        if (isEnter && triggerAcceptedOnEnter && !newLineModifiers) {
            event.accepted = true
            accepted()
        }
    }

    Text {
        id: __multilinePlaceholderText
        x: textArea.leftPadding
        y: textArea.topPadding
        width: textArea.width - textArea.leftPadding - textArea.rightPadding
        visible: textArea.__multilinePlaceholderShown
        text: textArea.multilinePlaceholder
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: textArea.font
        color: textArea.placeholderTextColor
    }

    background: Rectangle {
        color: textArea.backgroundColor
        radius: textArea.radius
        border.width: textArea.frameVisible ? 1 : 0
        border.color: textArea.activeFocus ? textArea.style.headlightLineActiveColor
                                           : textArea.style.headlightLineNormalColor
    }
}
