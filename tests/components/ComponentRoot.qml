import QtQuick
import QtQuick.Controls
import "qrc:/ui/Components"

// Stands in for the program's root document: it creates, under the ids the
// component library reaches, what that document creates once, and loads a
// document of cases (or the gallery) inside itself so that the loaded
// document sees those ids as the interface's views do.
Item {
    id: window

    // Set by the main window; the root document blurs its page while above 0.
    property int openOverlayCount: 0
    property bool forceClose: false
    property bool isClosing: false
    property alias cases: casesLoader.source
    readonly property alias casesItem: casesLoader.item

    signal closing()

    width: 952
    height: 762

    FontLoader { id: fontRegular; source: "qrc:/ui/Fonts/Inter_24pt-Regular.ttf" }
    FontLoader { id: fontMedium; source: "qrc:/ui/Fonts/Inter_24pt-Medium.ttf" }
    FontLoader { id: fontBold; source: "qrc:/ui/Fonts/Inter_24pt-Bold.ttf" }

    RegularExpressionValidator { id: dateValidator; regularExpression: /^\d{4}-\d{2}-\d{2}$/ }

    Item {
        id: rootPage
        objectName: "rootPage"
        anchors.fill: parent

        Loader {
            id: casesLoader
            anchors.fill: parent
        }
    }

    // The one instance of each shared object, as the root document holds them.
    GlobalSignals { id: globalSignals }
    GlobalListPopup { id: globalListPopup }
}
