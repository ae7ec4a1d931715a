pragma Singleton
import QtQuick
import zuv.shell

// The active style. Both styles are built once with the singleton and kept,
// so a switch only re-evaluates the bindings that read through `object`.
QtObject {
    enum Theme {
        Light = 0,
        Dark = 1
    }

    // Follows the application's choice until the root window assigns it.
    property int type: ZUVShell.currentStyleIndex
    // Null for a type that is neither theme: views keep their own defaults.
    readonly property StyleTemplate object: type === CurrentStyle.Light ? __light
                                          : type === CurrentStyle.Dark ? __dark : null

    readonly property LightStyle __light: LightStyle {}
    readonly property DarkStyle __dark: DarkStyle {}
}
