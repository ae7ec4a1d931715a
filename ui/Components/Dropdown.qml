import QtQuick
import Styles

// The drop-down field: the current row's text (or, when editable, a field
// of its own) and the arrow that opens the list.
GlobalListPopupConnector {
    id: dropdown

    property DropdownStyle style: CurrentStyle.object.dropdownForLightBackground
    property bool editable: false
    property bool editing: false
    property bool acceptableInput: true
    property int maximumInputLength: 9999999
    property int inputMethodHints: Qt.ImhNone
    property string disabledText: ""
    property string placeholderText: ""
    property alias underlineVisible: underline.visible
    property bool frameVisible: false
    property var validator: null
    readonly property bool placeholderVisible: currentIndex < 0 && placeholderText !== ""

    readonly property TextInputStyle __inputStyle: style.inputStyle
    readonly property int __padding: frameVisible ? 14 : 0
    readonly property color __lineColor: activeFocus || field.activeFocus ? __inputStyle.headlightLineActiveColor
                                                                         : __inputStyle.headlightLineNormalColor

    implicitWidth: 100
    implicitHeight: 36

    MouseArea {
        anchors.fill: parent
        enabled: !dropdown.editable
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onPressed: dropdown.setDropArrowPressed()
        onClicked: dropdown.openPopup()
    }

    Text {
        textFormat: Text.PlainText
        anchors.fill: parent
        leftPadding: dropdown.__padding
        rightPadding: dropdown.__padding + dropButton.width
        visible: !dropdown.editable
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        font.family: Fonts.regular
        font.pixelSize: 14
        text: !dropdown.enabled && dropdown.disabledText !== "" ? dropdown.disabledText
            : dropdown.placeholderVisible ? dropdown.placeholderText
            : dropdown.displayText
        color: !dropdown.enabled ? dropdown.__inputStyle.disabledTextColor
             : dropdown.placeholderVisible ? dropdown.__inputStyle.placeholderTextColor
             : dropdown.__inputStyle.textColor
    }

    TextInput {
        id: field
        anchors.fill: parent
        leftPadding: dropdown.__padding
        rightPadding: dropdown.__padding + dropButton.width
        visible: dropdown.editable
        enabled: dropdown.editable
        clip: true
        verticalAlignment: Text.AlignVCenter
        font.family: Fonts.regular
        font.pixelSize: 14
        color: dropdown.enabled ? dropdown.__inputStyle.textColor : dropdown.__inputStyle.disabledTextColor
        text: dropdown.displayText
        validator: dropdown.validator
        maximumLength: dropdown.maximumInputLength
        inputMethodHints: dropdown.inputMethodHints

        onTextEdited: {
            dropdown.editing = true
            dropdown.displayText = text
        }
        onTextChanged: dropdown.acceptableInput = acceptableInput && text !== ""
        onEditingFinished: dropdown.editing = false
    }

    DropButton {
        id: dropButton
        objectName: "dropButton"
        anchors.right: parent.right
        width: 40
        height: parent.height
        connector: dropdown
        style: dropdown.style.dropIndicatorStyle
    }

    Rectangle {
        anchors.fill: parent
        visible: dropdown.frameVisible
        color: "transparent"
        border.width: 1
        border.color: dropdown.__lineColor
        radius: dropdown.__inputStyle.radius
    }

    Rectangle {
        id: underline
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        visible: !dropdown.frameVisible
        color: dropdown.__lineColor
    }
}
