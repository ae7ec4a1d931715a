import QtQuick
import QtTest
import Styles
import zuv.enums 1.0
import Modules as Modules
import ModuleSpecificComponents.Authorization as Authorization

Item {
    id: cases

    anchors.fill: parent

    Component {
        id: authComponent
        Modules.Auth { anchors.fill: parent }
    }

    Authorization.DataLoaderScreen {
        id: loader
        anchors.fill: parent
    }

    TestCase {
        name: "SignInScreens"
        when: windowShown

        property var auth: null
        readonly property QtObject appStyle: CurrentStyle.object.app

        function init() {
            auth = createTemporaryObject(authComponent, cases)
        }

        // The forms follow their buttons and the platform's request for a code.
        function test_formSwitching() {
            auth.showForm("NewUserAuth")
            mouseClick(findChild(auth, "ssoButton"))
            compare(auth.formName, "SamlAuth")
            mouseClick(findChild(auth, "backButton"))
            compare(auth.formName, "NewUserAuth")

            ZUVApplication.connectionManager.tfaCodeRequired("tfa@example.com", "secret")
            compare(auth.formName, "TFACode")
            compare(auth.form.username, "tfa@example.com")
            compare(auth.form.password, "secret")
            mouseClick(findChild(auth, "backButton"))
            compare(auth.formName, "NewUserAuth")
        }

        // Return submits only while the form's button is enabled.
        function test_samlButtonNeedsAnAddress() {
            auth.showForm("SamlAuth")
            const button = findChild(auth, "ssoButton")
            verify(!button.enabled)
            const field = findChild(auth, "emailField")
            field.forceActiveFocus()
            keyClick(Qt.Key_Return)
            verify(!ZUVApplication.saml.blocked)
            field.text = "sso@example.com"
            verify(button.enabled)
        }

        function test_messageLine_data() {
            return [
                { tag: "no answer", status: AuthStatus.ServerUnreachable,
                  text: "The server cannot be reached. Please check your connection and try again" },
                { tag: "error answer", status: AuthStatus.UnknownError, text: "The sign-in failed. Please try again" },
                { tag: "refused", status: AuthStatus.CredentialsError,
                  text: "Invalid username or password. Please try again" },
                { tag: "two-factor code refused, not this form's", status: AuthStatus.TFACodeError, text: "" }
            ]
        }

        // Every form tells a sign-in that got no answer or an error answer.
        function test_messageLine(data) {
            auth.showForm("NewUserAuth")
            ZUVApplication.connectionManager.authStatusChanged(data.status)
            const line = findChild(auth, "authMessage")
            compare(line.text, data.text)
            compare(line.visible, data.text !== "")
            ZUVApplication.connectionManager.authStatusChanged(AuthStatus.None)
        }

        // The screen that shows while a workspace fills draws only the steps
        // of its spinner, ten frames a second, and nothing once it goes.
        function test_loadingScreenDrawsFewFrames() {
            const turn = findChild(loader, "__turn")
            compare(turn.running, false)
            auth.destroy()
            loader.visible = true
            compare(turn.running, true)
            let frames = 0
            const count = () => ++frames
            cases.Window.window.frameSwapped.connect(count)
            wait(1000)
            const shown = frames
            loader.visible = false
            compare(turn.running, false)
            wait(200)
            frames = 0
            wait(500)
            cases.Window.window.frameSwapped.disconnect(count)
            verify(shown > 0)
            // A busy machine draws fewer frames, never more.
            verify(shown <= 12, shown + " frames")
            compare(frames, 0)
        }

        function test_loadingTextColour_data() {
            return [
                { tag: "black", background: "#000000", text: "#ffffff" },
                { tag: "brand orange", background: "#EA5B0C", text: "#333333" },
                { tag: "blue", background: "#1565C0", text: "#ffffff" },
                { tag: "white", background: "#FFFFFF", text: "#333333" }
            ]
        }

        // Light text on dark backgrounds and dark text on light ones.
        function test_loadingTextColour(data) {
            const saved = appStyle.authBackgroundColor
            appStyle.authBackgroundColor = data.background
            compare(String(findChild(loader, "loadingText").color), data.text)
            appStyle.authBackgroundColor = saved
        }
    }
}
