import QtQuick
import Components as Components

// What every sign-in form shares: the signals the sign-in screen switches
// forms on, Return or Enter pressing the form's button while it is enabled,
// and Escape going back where the form has a way back.
FocusScope {
    id: form

    default property alias content: __column.data
    // The button that Return and Enter press.
    property Components.RectButton submitButton: null
    // Escape leaves the form as its Back button does.
    property bool cancellable: false

    signal ssoClicked()
    signal newUserClicked()
    signal cancelClicked()

    function submit() {
        if (submitButton && submitButton.enabled)
            submitButton.clicked()
    }

    width: 320
    implicitHeight: __column.implicitHeight

    Keys.onReturnPressed: form.submit()
    Keys.onEnterPressed: form.submit()
    Keys.onEscapePressed: (event) => {
        event.accepted = form.cancellable
        if (form.cancellable)
            form.cancelClicked()
    }

    Column {
        id: __column
        width: parent.width
        spacing: 16
    }
}
