import QtQuick
import "qrc:/ui/ModuleSpecificComponents/AppWindow" as AppWindow

// The frame's search bar, whose field is the dial box, as the main window shows it.
Item {
    anchors.fill: parent

    AppWindow.SearchBar {
        x: 20
        y: 20
        width: 500
    }
}
