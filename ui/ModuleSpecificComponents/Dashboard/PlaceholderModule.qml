import QtQuick
import Styles
import Components as Components

// Stands in for a module whose view is not written yet: it carries the
// module's object name, title and start data, so navigation and closing
// behave as they will with the real view.
Components.Module {
    id: placeholderModule

    property string title
    property var initData: ({})

    // Emitted by real modules when they are done; the dashboards navigate on.
    signal close(string previousModuleName, var initData)

    header: Components.ModuleHeaderBar {
        backButtonVisible: false
        title: placeholderModule.title
    }

    content: Text {
        objectName: "placeholderText"
        width: parent.width
        topPadding: 40
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        font.family: Fonts.regular
        font.pixelSize: 13
        color: CurrentStyle.object.module.headerTextColor
        text: qsTr("%1 is not available yet.").arg(placeholderModule.title)
    }
}
