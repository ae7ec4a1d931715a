import QtQuick
import QtQuick.Controls as Controls
import Styles

Controls.ToolTip {
    id: toolTip

    property ToolTipStyle style: CurrentStyle.object.toolTip

    delay: 500
    timeout: 5000

    contentItem: Text {
        text: toolTip.text
        font: toolTip.font
        color: toolTip.style.textColor
        wrapMode: Text.Wrap
        // Tips repeat names from outside (callers, queues): never markup.
        textFormat: Text.PlainText
    }

    background: Rectangle {
        color: toolTip.style.backgroundColor
        radius: toolTip.style.radius
    }

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150 }
    }

    // A tip must not stay on screen after the control that owns it is gone.
    Component.onDestruction: close()
}
