import QtQuick
import zuv.settings

// A list whose rows grow in, shrink out and slide aside when animations are on.
ListView {
    id: view

    readonly property bool animationsEnabled: ZUVSettings.selectedUserShared.enableAnimations ?? false
    property int animationDuration: 150

    clip: true

    add: Transition {
        enabled: view.animationsEnabled
        NumberAnimation { property: "scale"; from: 0; to: 1; duration: view.animationDuration; easing.type: Easing.InOutQuad }
    }

    remove: Transition {
        enabled: view.animationsEnabled
        NumberAnimation { property: "scale"; from: 1; to: 0; duration: view.animationDuration; easing.type: Easing.InOutQuad }
    }

    displaced: Transition {
        enabled: view.animationsEnabled
        NumberAnimation { property: "y"; duration: view.animationDuration; easing.type: Easing.InOutQuad }
    }
}
