pragma Singleton
import QtQuick
import Styles

// The interface's typeface, the bundled Inter, for any view or component:
// `font.family: Fonts.regular`. Every face is loaded so that the family
// also has its light and italic faces (the italic ones on request).
QtObject {
    id: fonts

    readonly property string regular: __regular.name
    readonly property string medium: __medium.name
    readonly property string bold: __bold.name
    // Emoji: the system's colour face (Debian's fonts-noto-color-emoji);
    // without it the usual fallback draws them. Named first, since a text
    // face with outline emoji would otherwise win.
    readonly property string emoji: "Noto Color Emoji"
    // The italic faces, which only the message views use: they load once
    // the dashboards switch them on, never for the sign-in screen.
    property bool italicFaces: false

    readonly property ResourceFont __regular: ResourceFont { source: "qrc:/ui/Fonts/Inter_24pt-Regular.ttf" }
    readonly property ResourceFont __medium: ResourceFont { source: "qrc:/ui/Fonts/Inter_24pt-Medium.ttf" }
    readonly property ResourceFont __bold: ResourceFont { source: "qrc:/ui/Fonts/Inter_24pt-Bold.ttf" }
    readonly property list<ResourceFont> __otherFaces: [
        ResourceFont { source: "qrc:/ui/Fonts/Inter_24pt-Light.ttf" },
        ResourceFont { source: fonts.__italic("LightItalic") },
        ResourceFont { source: fonts.__italic("MediumItalic") },
        ResourceFont { source: fonts.__italic("BoldItalic") }
    ]

    function __italic(style) {
        return fonts.italicFaces ? "qrc:/ui/Fonts/Inter_24pt-" + style + ".ttf" : ""
    }
}
