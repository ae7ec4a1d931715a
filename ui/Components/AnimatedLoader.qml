import QtQuick
import zuv.settings

// Swaps views with a fade: the loaded item fades out, the next one is loaded
// when it has, and fades in.
Loader {
    id: animatedLoader

    property url __nextSource
    property var __nextProperties: ({})
    property bool __inTransition: false

    function load(source, properties = {}) {
        if (status !== Loader.Ready) {
            setSource(source, properties)
            return
        }
        __nextSource = source
        __nextProperties = properties
        const animationsOn = ZUVSettings.selectedUserShared.enableAnimations ?? false
        if (animationsOn && typeof item.fadeOut === "function") {
            __inTransition = true
            item.fadeOut()
        } else {
            __inTransition = false
            __loadNext()
        }
    }

    function __loadNext() {
        setSource(__nextSource, __nextProperties)
    }

    onLoaded: {
        if (!__inTransition)
            return
        __inTransition = false
        const module = item as ModuleBase
        if (module)
            module.fadeIn()
    }

    Connections {
        target: animatedLoader.__inTransition ? animatedLoader.item : null
        ignoreUnknownSignals: true

        function onFadeOutFinished() {
            animatedLoader.__loadNext()
        }
    }
}
