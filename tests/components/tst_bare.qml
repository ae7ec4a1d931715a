import QtQuick
import QtTest
import Styles
import Components
import zuv.objects 1.0

// Components in a document of their own, with no stand-in of the root
// document around them: they reach nothing but the Shell, which is empty
// here, and the bundled typeface.
Item {
    id: bare

    width: 400
    height: 300

    Component {
        id: labelComponent
        Label { text: "Label" }
    }

    Component {
        id: popupComponent
        Popup { title: "Title" }
    }

    Component {
        id: connectorComponent
        GlobalListPopupConnector { popupModel: [{ text: "One" }, { text: "Two" }] }
    }

    Component {
        id: notificationComponent
        NotificationWindow {
            qScreen: ZUVDesktop.primaryScreen
        }
    }

    TestCase {
        name: "bare"
        when: windowShown

        // Any warning of a document (an id or name it cannot reach) fails.
        function init() {
            failOnWarning(/^(qrc|file):/)
        }

        function test_labelUsesTheBundledTypeface() {
            const label = createTemporaryObject(labelComponent, bare)
            verify(label)
            verify(Fonts.regular !== "")
            compare(label.font.family, Fonts.regular)
        }

        // A popup counts itself open in the Shell, whoever shows it.
        function test_popupCountsItselfOpen() {
            const popup = createTemporaryObject(popupComponent, bare)
            verify(popup)
            popup.open()
            tryCompare(popup, "opened", true)
            compare(Shell.openOverlayCount, 1)
            popup.close()
            tryCompare(popup, "visible", false)
            compare(Shell.openOverlayCount, 0)
        }

        // Without the shared list popup the connector neither fails nor opens anything.
        function test_connectorWithoutListPopup() {
            const connector = createTemporaryObject(connectorComponent, bare)
            verify(connector)
            compare(connector.displayText, "One")
            connector.openPopup()
            verify(!connector.isPopupOpenedForThis)
        }

        // A notification closes when the Shell says the program quits.
        function test_notificationClosesWhenTheShellCloses() {
            const notification = createTemporaryObject(notificationComponent, bare)
            verify(notification)
            notification.show()
            tryCompare(notification, "visible", true)
            Shell.closing = true
            tryCompare(notification, "visible", false)
            Shell.closing = false
        }
    }
}
