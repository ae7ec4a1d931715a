import QtQuick
import Components

// The component root with what the preference pages open through the shell
// beyond it: the log viewer, which here only counts its showings.
ComponentRoot {
    readonly property QtObject logsReader: logsReaderLoader.item

    Loader {
        id: logsReaderLoader

        sourceComponent: QtObject {
            property int shownCount: 0

            function showCurrentLog() {
                shownCount += 1
            }
        }
    }

    Component.onCompleted: Shell.logViewerLoader = logsReaderLoader
}
