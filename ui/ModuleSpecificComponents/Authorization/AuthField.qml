import QtQuick
import Styles

// A field of the sign-in forms. It looks as the line edit of the components
// does, but is a plain text input: the sign-in screen, the first to show,
// does not wait for Qt Quick Controls. Return and Enter submit the form here
// and Tab moves on: no key reaches the user's shortcuts (Enter calls the
// selected contact, Tab switches the selected result).
TextInput {
    id: field

    property TextInputStyle style: CurrentStyle.object.defaultSingleLineInput
    property string placeholderText: ""

    signal submitted()

    height: 36
    activeFocusOnTab: true
    selectByMouse: true
    verticalAlignment: TextInput.AlignVCenter
    font.family: Fonts.regular
    font.pixelSize: 14
    color: enabled ? style.textColor : style.disabledTextColor
    selectionColor: CurrentStyle.object.textSelection.lightSelectionBackgroundColor
    selectedTextColor: CurrentStyle.object.textSelection.lightSelectedTextColor

    Keys.onReturnPressed: submitted()
    Keys.onEnterPressed: submitted()

    Rectangle {
        anchors.fill: parent
        z: -1
        color: field.style.backgroundColor
        radius: field.style.radius
    }

    Text {
        x: field.leftPadding
        width: field.width - field.leftPadding - field.rightPadding
        height: field.height
        visible: field.length === 0 && field.preeditText === ""
        verticalAlignment: field.verticalAlignment
        elide: Text.ElideRight
        textFormat: Text.PlainText
        font: field.font
        color: field.style.placeholderTextColor
        text: field.placeholderText
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: field.activeFocus ? field.style.headlightLineActiveColor : field.style.headlightLineNormalColor
    }
}
