import QtQuick
import QtTest
import Styles
import zuv.shell
import zuv.settings

// Every component of the library on one of a few pages, in both styles. The
// run loads each page; with a screenshot folder set it also writes a picture
// of each (scripts/screenshots gallery).
Item {
    id: gallery

    readonly property var pages: ["BasicsPage", "ButtonsPage", "InputsPage", "ListsPage", "PopupsPage", "ModulesPage", "FramePage"]

    Rectangle {
        anchors.fill: parent
        color: CurrentStyle.object.app.canvasBackgroundColor
    }

    Loader {
        id: pageLoader
        x: 16
        y: 16
    }

    TestCase {
        name: "Gallery"
        when: windowShown

        // Pictures of the settled state: popups fully open, nothing mid-motion.
        function initTestCase() {
            ZUVSettings.selectedUserShared.enableAnimations = false
        }

        function cleanup() {
            pageLoader.source = ""
            window.height = 762
            ZUVShell.setStyle(0)
        }

        function test_page_data() {
            const rows = []
            for (const page of gallery.pages)
                for (const style of ["light", "dark"])
                    rows.push({ tag: page + "-" + style, page: page, style: style })
            return rows
        }

        function test_page(data) {
            ZUVShell.setStyle(data.style === "dark" ? 1 : 0)
            pageLoader.source = "gallery/" + data.page + ".qml"
            compare(pageLoader.status, Loader.Ready)
            verify(pageLoader.item.implicitHeight > 0, "the page shows something")
            // The window grows to show the whole page.
            window.height = Math.max(762, pageLoader.item.implicitHeight + 32)
            waitForRendering(pageLoader.item)
            if (galleryScreenshotDir === "")
                return
            const picture = grabImage(gallery)
            picture.save(galleryScreenshotDir + "/gallery-" + data.tag + ".png")
        }
    }
}
