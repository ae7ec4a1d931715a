import QtQuick

// The root document's members that the main window frame reaches beyond
// those of the component root: the window's shared flags, its fullscreen
// functions and the guided tour, which here only note their calls.
ComponentRoot {
    property bool hotkeyCapturing: false
    property bool isSearchBarActive: false
    property var fullscreenCalls: []

    function enableFullscreen() {
        fullscreenCalls = fullscreenCalls.concat(["enable"])
    }

    function disableFullscreen() {
        fullscreenCalls = fullscreenCalls.concat(["disable"])
    }

    // The guided tour: counts its showings.
    QtObject {
        id: guides

        property int shownCount: 0

        function show() {
            shownCount += 1
        }
    }

    function guidedTour() {
        return guides
    }
}
