pragma Singleton
import QtQuick

// What views and components share beyond themselves: the one instance of each
// shared popup and of the requests between views, and the main window's state
// that views follow or set. The root document sets the instances at start;
// every use checks for null, so a component also loads alone (a test,
// another view).
QtObject {
    property GlobalSignals globalSignals: null
    // The message box, the list popup and the note editor are made on their
    // first use: the root document hands over a loader for each (a component
    // alone may set the popup instead).
    property Loader messageBoxLoader: null
    property Loader listPopupLoader: null
    property Loader textEditorLoader: null
    // Each once made, else null: for those that follow or answer it. Untyped,
    // so that their documents load with them and not with the shell. An
    // answer's Connections starts with no target; show() aims it at the box.
    property var messageBox: messageBoxLoader ? messageBoxLoader.item : null
    property var listPopup: listPopupLoader ? listPopupLoader.item : null
    property var textEditor: textEditorLoader ? textEditorLoader.item : null
    // The chat's EmojiModel, shared by the emoji pickers and the messages;
    // untyped, so that the shell does not load the chat's types.
    property var emojiModel: null
    // Raised and lowered by every popup while it is open; the root document
    // blurs its page while above 0.
    property int openOverlayCount: 0
    // The main window closes for good (the program quits), rather than going
    // to the tray.
    property bool closing: false
    // Set before quitting, restarting or leaving: the main window's next
    // close request closes it rather than minimising it.
    property bool forceClose: false
    // A page captures a key sequence: the window's own shortcuts wait.
    property bool hotkeyCapturing: false
    property bool searchBarActive: false
    // The title of the module on screen.
    property string currentModuleTitle: ""

    readonly property RegularExpressionValidator dateValidator: RegularExpressionValidator {
        regularExpression: /^\d{4}-\d{2}-\d{2}$/
    }
    readonly property RegularExpressionValidator emailValidator: RegularExpressionValidator {
        regularExpression: /^[A-Za-z0-9._%+-]+@(?:[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?\.)+(?:[A-Za-z]{2,63}|xn--[A-Za-z0-9-]{1,59})$/
    }

    // Popups and windows the sign-in screen never shows: the root document
    // hands over a loader for each, and each is made on its first use and
    // then kept. Untyped, like the message box.
    property Loader exitConfirmationLoader: null
    property Loader logoutConfirmationLoader: null
    property Loader mergePickerLoader: null
    property Loader conferencePickerLoader: null
    property Loader logViewerLoader: null
    property Loader guidedTourLoader: null
    // The popups of the dashboards' views, made with the dashboards (null
    // until then); untyped, so that the shell does not load the features'
    // types.
    property var transcriptionSummaryPopup: null
    property var transcriptionPopup: null
    property var messageTemplatesPopup: null
    property var handleVoicemailPopup: null
    // The window's side menu (a SideMenu of the application window's
    // components), once made with the dashboards.
    property Item sideMenu: null
    // The assistant's floating panel (show()), where the window has one.
    property var assistantPanel: null

    // Each, made if need be: for those that open it.
    function madeMessageBox() {
        __make(messageBoxLoader)
        return messageBox
    }
    function madeListPopup() {
        __make(listPopupLoader)
        return listPopup
    }
    function madeTextEditor() {
        __make(textEditorLoader)
        return textEditor
    }
    function exitConfirmation() { return __madeBy(exitConfirmationLoader) }
    function logoutConfirmation() { return __madeBy(logoutConfirmationLoader) }
    function mergePicker() { return __madeBy(mergePickerLoader) }
    function conferencePicker() { return __madeBy(conferencePickerLoader) }
    function logViewer() { return __madeBy(logViewerLoader) }
    function guidedTour() { return __madeBy(guidedTourLoader) }
    function __madeBy(loader) {
        __make(loader)
        return loader ? loader.item : null
    }
    function __make(loader) {
        if (loader)
            loader.active = true
    }
}
