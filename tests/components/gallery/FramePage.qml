import QtQuick
import ModuleSpecificComponents.AppWindow
import Styles

// The main window frame, for screenshots: the side menu collapsed and
// expanded, the list switcher, the search bar with a number typed, and the
// connection-lost strip.
Item {
    id: page

    width: 920
    implicitHeight: 620

    component Caption: Text {
        font.family: Fonts.regular
        font.pixelSize: 11
        color: "#888888"
    }

    Caption { x: 20; y: 4; text: "Side menu" }

    SideMenu {
        x: 20
        y: 24
        height: 580
    }

    Caption { x: 100; y: 4; text: "Side menu, expanded" }

    Item {
        x: 100
        y: 24
        width: 320
        height: 580
        clip: true

        SideMenu {
            height: 580
            expanded: true
        }
    }

    Column {
        x: 440
        y: 4
        width: 460
        spacing: 8

        Caption { text: "List switcher" }
        ListSwitcher { width: parent.width }

        Caption { text: "Search bar" }
        SearchBar { width: parent.width; text: "+46 70 123 45 67" }

        Caption { text: "Connection lost" }
        ConnectionLostIndicator { width: parent.width; signedIn: true }
    }
}
