pragma Singleton
import QtQuick
import zuv.components
import zuv.shell

// The active style. Each theme's style is built the first time it is shown
// and kept, so a start builds only the style it shows and a switch only
// re-evaluates the bindings that read through `object`.
QtObject {
    id: current

    enum Theme {
        Light = 0,
        Dark = 1
    }

    // Follows the application's choice until the root window assigns it.
    property int type: ZUVShell.currentStyleIndex
    // Null for a type that is neither theme: views keep their own defaults.
    readonly property StyleTemplate object: __choice.style as StyleTemplate

    // The components in the order of the themes' values.
    readonly property StyleChoice __choice: StyleChoice {
        index: current.type

        Component {
            LightStyle {}
        }
        Component {
            DarkStyle {}
        }
    }
}
