import QtQuick

// The root document's members that the preference pages reach beyond those
// of the component root: the window's flags and the log viewer, which here
// only counts its showings.
ComponentRoot {
    property int flags: Qt.Window

    QtObject {
        id: logsReader

        property int shownCount: 0

        function showCurrentLog() {
            shownCount += 1
        }
    }

    function logViewer() {
        return logsReader
    }
}
