pragma Singleton
import QtQuick

// What views and components share beyond themselves: the one instance of each
// shared popup and of the requests between views, and the main window's state
// that popups follow. The root document sets them at start; every use checks
// for null, so a component also loads alone (a test, another view).
QtObject {
    property GlobalSignals globalSignals: null
    property MessageBox messageBox: null
    property GlobalListPopup listPopup: null
    property TextEditor textEditor: null
    // Raised and lowered by every popup while it is open; the root document
    // blurs its page while above 0.
    property int openOverlayCount: 0
    // The main window closes for good (the program quits), rather than going
    // to the tray.
    property bool closing: false
}
