import QtQuick
import Components

// The component root with what the main window frame opens through the
// shell beyond it: the guided tour, which here only counts its showings.
ComponentRoot {
    readonly property QtObject guides: guidesLoader.item

    Loader {
        id: guidesLoader

        sourceComponent: QtObject {
            property int shownCount: 0

            function show() {
                shownCount += 1
            }
        }
    }

    Component.onCompleted: Shell.guidedTourLoader = guidesLoader
}
