import QtQuick
import Styles
import zuv.enums 1.0
import zuv.utility 1.0
import Components as Components
import ModuleSpecificComponents.Authorization as Authorization
import zuv.shell
import zuv.settings

// The sign-in screen: one form at a time on a card over the brand's
// background. The form follows the platform's answers (a two-factor code)
// and the form's own buttons.
Item {
    id: auth

    // The main window hides the form while the update window is open.
    property bool formVisible: true
    // Name of the form shown, a document of the Authorization folder.
    readonly property string formName: __formName
    readonly property alias form: formLoader.item

    property string __formName: ""
    property bool __signedIn: false
    // The card follows form changes once the screen has been drawn; its
    // first size is taken at once instead of growing from empty.
    property bool __drawn: false
    readonly property AppStyle __appStyle: CurrentStyle.object.app
    readonly property bool __animations: ZUVSettings.selectedUserShared.enableAnimations ?? false

    function showForm(name, properties) {
        __formName = name
        formLoader.setSource("qrc:/ui/ModuleSpecificComponents/Authorization/" + name + ".qml", properties ?? {})
    }

    function __startForm() {
        return ZUVSettings.usersShared.count === 0 ? "NewUserAuth" : "LoginPassAuth"
    }

    objectName: "auth"

    Component.onCompleted: {
        showForm(__startForm())
        __signedIn = ZUVShell.auth.status === AuthStatus.Success
        ZUVShell.auth.init()
        ZUVShell.auth.autoLogin()
    }

    Rectangle {
        anchors.fill: parent
        color: auth.__appStyle.authBackgroundColor
    }

    Image {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: auth.__appStyle.authFormBackgroundImage !== ""
        source: visible ? "file:" + ZUVUtility.assetsDir() + auth.__appStyle.authFormBackgroundImage : ""
    }

    // By address, so that its document loads only where it shows.
    Loader {
        anchors.fill: parent
        active: ZUVProduct.branch === "alpha" && (new Date().getMonth() >= 10 || new Date().getMonth() <= 1)
        source: "qrc:///ui/ModuleSpecificComponents/Authorization/Snowfall.qml"
    }

    Column {
        anchors.centerIn: parent
        spacing: 24
        visible: auth.formVisible

        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: auth.__appStyle.authFormLogoImage !== ""
            source: visible ? "file:" + ZUVUtility.assetsDir() + auth.__appStyle.authFormLogoImage : ""
        }

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: auth.__appStyle.authFormLogoImage === ""
            text: ZUVProduct.name
            color: "#FFFFFF"
            font.family: Fonts.regular
            font.weight: Font.Light
            font.pixelSize: 28
        }

        Rectangle {
            objectName: "formCard"
            width: 400
            height: ((formLoader.item as Item)?.implicitHeight ?? 0) + 80
            radius: 24
            color: CurrentStyle.object.module.backgroundColor1

            Behavior on height {
                enabled: auth.__animations && auth.__drawn
                NumberAnimation { duration: 250; easing.type: Easing.InOutQuad }
            }

            Loader {
                id: formLoader
                anchors.centerIn: parent
                focus: true
                onLoaded: (item as Item).forceActiveFocus()
            }
        }
    }

    Connections {
        target: auth.Window.window
        enabled: !auth.__drawn

        function onFrameSwapped() { auth.__drawn = true }
    }

    Connections {
        target: formLoader.item
        ignoreUnknownSignals: true

        function onSsoClicked() { auth.showForm("SamlAuth") }
        function onNewUserClicked() { auth.showForm("NewUserAuth") }
        function onCancelClicked() { auth.showForm("NewUserAuth") }
    }

    // The screen stays while a session runs. When the session ends (its token
    // refused), the account is stored by now: its form starts afresh, without
    // what was typed for the last sign-in.
    Connections {
        target: ZUVShell.auth

        function onStatusChanged() {
            const signedIn = ZUVShell.auth.status === AuthStatus.Success
            if (auth.__signedIn && !signedIn)
                auth.showForm(auth.__startForm())
            auth.__signedIn = signedIn
        }
    }

    Connections {
        target: ZUVShell.connectionManager

        function onTfaCodeRequired(username, password) {
            auth.showForm("TFACode", { username: username, password: password })
        }
    }

    // Shown only while the mouse is over them.
    Row {
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.margins: 8
        opacity: __toolsHover.hovered ? 1 : 0

        Behavior on opacity {
            enabled: auth.__animations
            NumberAnimation { duration: 500 }
        }

        HoverHandler { id: __toolsHover }

        Authorization.AuthToolButton {
            objectName: "logsReaderButton"
            iconSource: ZUVUtility.getImage("article.svg")
            tip: qsTr("Logs reader")
            onClicked: Components.Shell.logViewer()?.showCurrentLog()
        }

        Authorization.AuthToolButton {
            objectName: "removeSettingsButton"
            iconSource: ZUVUtility.getImage("delete_sweep.svg")
            tip: qsTr("Remove settings")
            onClicked: Components.Shell.madeMessageBox()?.show(qsTr("Remove settings"),
                                                               qsTr("Are you sure you want to remove your settings?"),
                                                               true, true, removeSettingsAnswer)
        }
    }

    Connections {
        id: removeSettingsAnswer
        target: null
        enabled: false

        function onOkClicked() { ZUVShell.restart(true) }
    }
}
