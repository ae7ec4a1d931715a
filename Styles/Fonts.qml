pragma Singleton
import QtQuick
import zuv.utility 1.0

// The interface's typeface, the bundled Inter, for any view or component:
// `font.family: Fonts.regular`. Every face is loaded so that the family
// also has its light and italic faces. The faces are installed files, which
// Qt registers by their path and FreeType maps, rather than resources, each
// of which Qt would copy into memory.
QtObject {
    id: fonts

    readonly property string regular: __regular.name
    readonly property string medium: __medium.name
    readonly property string bold: __bold.name

    readonly property string __folder: "file:" + ZUVUtility.assetsDir() + "/fonts/"
    readonly property FontLoader __regular: FontLoader { source: fonts.__folder + "Inter_24pt-Regular.ttf" }
    readonly property FontLoader __medium: FontLoader { source: fonts.__folder + "Inter_24pt-Medium.ttf" }
    readonly property FontLoader __bold: FontLoader { source: fonts.__folder + "Inter_24pt-Bold.ttf" }
    readonly property list<FontLoader> __otherFaces: [
        FontLoader { source: fonts.__folder + "Inter_24pt-Light.ttf" },
        FontLoader { source: fonts.__folder + "Inter_24pt-LightItalic.ttf" },
        FontLoader { source: fonts.__folder + "Inter_24pt-MediumItalic.ttf" },
        FontLoader { source: fonts.__folder + "Inter_24pt-BoldItalic.ttf" }
    ]
}
