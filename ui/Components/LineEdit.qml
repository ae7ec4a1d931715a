import QtQuick
import QtQuick.Controls as Controls
import Styles
import zuv.utility 1.0
import zuv.settings

Controls.TextField {
    id: lineEdit

    property TextInputStyle style: CurrentStyle.object.defaultSingleLineInput
    property alias bottomLineVisible: __underline.visible
    property alias verticalLineColor: __underline.color
    property bool frameVisible: false
    // Whether the user's shortcuts see the keys first; a field where no
    // shortcut serves (the sign-in forms) keeps Tab for moving on.
    property bool userShortcuts: true

    readonly property color __lineColor: activeFocus ? style.headlightLineActiveColor
                                                     : style.headlightLineNormalColor

    padding: 0
    leftPadding: frameVisible ? 14 : 0
    rightPadding: frameVisible ? 14 : 0
    verticalAlignment: TextInput.AlignVCenter
    font.family: Fonts.regular
    font.pixelSize: 14
    color: enabled ? style.textColor : style.disabledTextColor
    placeholderTextColor: style.placeholderTextColor
    selectionColor: CurrentStyle.object.textSelection.lightSelectionBackgroundColor
    selectedTextColor: CurrentStyle.object.textSelection.lightSelectedTextColor

    // The field would swallow keys that are the user's shortcuts (Ctrl+Right
    // moves the cursor), so the shortcut table sees every key first.
    Keys.onPressed: (event) => {
        const shared = ZUVSettings.selectedUserShared
        if (!lineEdit.userShortcuts || !shared)
            return
        const sequence = ZUVUtility.inputKeyToShortcutSequence(event.key, event.modifiers)
        event.accepted = shared.processTextInputSequence(sequence)
    }

    background: Rectangle {
        implicitWidth: 200
        implicitHeight: 36
        color: lineEdit.style.backgroundColor
        radius: lineEdit.style.radius
        border.width: lineEdit.frameVisible ? 1 : 0
        border.color: lineEdit.__lineColor
    }

    Rectangle {
        id: __underline
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        visible: !lineEdit.frameVisible
        color: lineEdit.__lineColor
    }
}
