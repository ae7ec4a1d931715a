pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls as Controls
import Styles
import zuv.settings

// The modal frame of every dialog: an optional header with a close button,
// a separator, and the caller's content, sized to that content.
Controls.Popup {
    id: popup

    default property alias content: contentArea.data
    property alias title: header.title
    property alias closeButtonVisible: header.closeButtonVisible
    property PopupWindowStyle style: CurrentStyle.object.popupWindow
    readonly property int contentMargins: 20
    readonly property int headerSpacing: 10
    readonly property bool animationsEnabled: ZUVSettings.selectedUserShared.enableAnimations ?? false

    function show() {
        open()
    }

    function hide() {
        close()
    }

    // For the shared dialogs: a caller's disabled Connections is enabled while
    // the dialog is open for it, and one left by an earlier caller is switched
    // off so that it does not hear this caller's answer.
    function __takeConnection(current, connection) {
        if (current && current !== connection)
            current.enabled = false
        if (connection) {
            // Aimed at the popup only now: a Connections made before the
            // popup existed must not fall back to its parent as its target.
            connection.target = popup
            connection.enabled = true
        }
        return connection ?? null
    }

    parent: Controls.Overlay.overlay
    x: Math.round((parent ? parent.width - width : 0) / 2)
    y: Math.round((parent ? parent.height - height : 0) / 2)
    width: contentArea.implicitWidth + 2 * contentMargins
    height: contentArea.y + contentArea.implicitHeight + contentMargins
    modal: true
    focus: true
    padding: 0
    closePolicy: Controls.Popup.CloseOnEscape | Controls.Popup.CloseOnPressOutside

    // The root document blurs its page while any popup is open.
    onAboutToShow: Shell.openOverlayCount += 1
    onAboutToHide: Shell.openOverlayCount -= 1

    PopupHeader {
        id: header
        x: popup.contentMargins
        y: popup.contentMargins
        width: popup.width - 2 * popup.contentMargins
        visible: title !== ""
        style: popup.style
        onCloseClicked: popup.close()
    }

    Rectangle {
        id: separator
        y: header.y + header.height + popup.headerSpacing
        width: popup.width
        height: 1
        visible: header.visible
        color: popup.style.formBorderColor
    }

    Item {
        id: contentArea
        x: popup.contentMargins
        y: header.visible ? separator.y + separator.height + popup.contentMargins : popup.contentMargins
        implicitWidth: childrenRect.width
        implicitHeight: childrenRect.height
    }

    background: Rectangle {
        radius: popup.style.formRadius
        color: popup.style.formBackgroundColor
        border.width: 1
        border.color: popup.style.formBorderColor
    }

    Controls.Overlay.modal: Rectangle {
        color: "#80000000"
        Behavior on opacity {
            enabled: popup.animationsEnabled
            NumberAnimation { duration: 250; easing.type: Easing.InOutQuad }
        }
    }

    enter: Transition {
        NumberAnimation {
            property: "scale"; from: 0; to: 1
            duration: popup.animationsEnabled ? 350 : 0
            easing.type: Easing.OutBack; easing.overshoot: 1.2
        }
        NumberAnimation {
            property: "opacity"; from: 0; to: 1
            duration: popup.animationsEnabled ? 150 : 0
        }
    }

    exit: Transition {
        NumberAnimation {
            property: "scale"; from: 1; to: 0
            duration: popup.animationsEnabled ? 150 : 0
            easing.type: Easing.InOutQuad
        }
        NumberAnimation {
            property: "opacity"; from: 1; to: 0
            duration: popup.animationsEnabled ? 150 : 0
        }
    }
}
