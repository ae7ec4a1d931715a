pragma Singleton
import QtQuick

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
    // The italic faces, which only the message views use: each face is read
    // and kept in memory in full, so they load once the dashboards switch
    // them on, never for the sign-in screen.
    property bool italicFaces: false

    readonly property FontLoader __regular: FontLoader { source: "qrc:/ui/Fonts/Inter_24pt-Regular.ttf" }
    readonly property FontLoader __medium: FontLoader { source: "qrc:/ui/Fonts/Inter_24pt-Medium.ttf" }
    readonly property FontLoader __bold: FontLoader { source: "qrc:/ui/Fonts/Inter_24pt-Bold.ttf" }
    readonly property list<FontLoader> __otherFaces: [
        FontLoader { source: "qrc:/ui/Fonts/Inter_24pt-Light.ttf" },
        FontLoader { source: fonts.__italic("LightItalic") },
        FontLoader { source: fonts.__italic("MediumItalic") },
        FontLoader { source: fonts.__italic("BoldItalic") }
    ]

    function __italic(style) {
        return fonts.italicFaces ? "qrc:/ui/Fonts/Inter_24pt-" + style + ".ttf" : ""
    }
}
