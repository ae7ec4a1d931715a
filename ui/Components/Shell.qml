pragma Singleton
import QtQuick

// What views and components share beyond themselves: the one instance of each
// shared popup and of the requests between views, and the main window's state
// that popups follow. The root document sets them at start; every use checks
// for null, so a component also loads alone (a test, another view).
QtObject {
    property GlobalSignals globalSignals: null
    // The message box and the list popup are made on their first use: the
    // root document hands over a loader for each (a component alone may set
    // the popup instead).
    property Loader messageBoxLoader: null
    property Loader listPopupLoader: null
    // Each once made, else null: for those that follow or answer it. Untyped,
    // so that their documents load with them and not with the shell. An
    // answer's Connections starts with no target; show() aims it at the box.
    property var messageBox: messageBoxLoader ? messageBoxLoader.item : null
    property var listPopup: listPopupLoader ? listPopupLoader.item : null
    property TextEditor textEditor: null
    // The chat's EmojiModel, shared by the emoji pickers and the messages;
    // untyped, so that the shell does not load the chat's types.
    property var emojiModel: null
    // Raised and lowered by every popup while it is open; the root document
    // blurs its page while above 0.
    property int openOverlayCount: 0
    // The main window closes for good (the program quits), rather than going
    // to the tray.
    property bool closing: false

    // Each, made if need be: for those that open it.
    function madeMessageBox() {
        __make(messageBoxLoader)
        return messageBox
    }
    function madeListPopup() {
        __make(listPopupLoader)
        return listPopup
    }
    function __make(loader) {
        if (loader)
            loader.active = true
    }
}
