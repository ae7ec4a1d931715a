import QtQuick
import QtTest
import Styles
import zuv.enums 1.0
import Modules as Modules
import ModuleSpecificComponents.Authorization as Authorization
import zuv.shell
import zuv.settings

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

    Component {
        id: snowfallComponent
        Authorization.Snowfall { width: 300; height: 200 }
    }

    TestCase {
        name: "SignInScreens"
        when: windowShown

        property var auth: null
        readonly property AppStyle appStyle: CurrentStyle.object.app

        function init() {
            auth = createTemporaryObject(authComponent, cases)
        }

        // The forms follow their buttons and the platform's request for a code.
        // Snow falls for a while each time it shows: every flake ends its
        // fall below the bottom, and nothing moves any more.
        function test_snowfallEnds() {
            const snowfall = createTemporaryObject(snowfallComponent, cases, { snowFor: 500, slowestFall: 1600 })
            verify(snowfall.snowing)
            const flakes = () => Array.from(snowfall.children).filter(child => child instanceof Image)
            compare(flakes().length, 24)
            tryVerify(() => flakes().some(flake => flake.y > 0), 20000)
            tryVerify(() => !snowfall.snowing, 20000)
            flakes().forEach(flake => compare(flake.y, snowfall.height))
            snowfall.visible = false
            snowfall.visible = true
            verify(snowfall.snowing)
        }

        // The card takes its first form's size at once, without growing
        // from empty (frames drawn for nothing at start); later changes of
        // form still reach their size.
        function test_cardTakesItsFirstSizeAtOnce() {
            ZUVSettings.selectedUserShared.enableAnimations = true
            const fresh = createTemporaryObject(authComponent, cases)
            const card = findChild(fresh, "formCard")
            tryVerify(() => fresh.form.implicitHeight > 0)
            compare(card.height, fresh.form.implicitHeight + 80)
            waitForRendering(fresh)
            fresh.showForm("SamlAuth")
            tryVerify(() => fresh.form.implicitHeight > 0)
            tryCompare(card, "height", fresh.form.implicitHeight + 80)
        }

        function test_formSwitching() {
            auth.showForm("NewUserAuth")
            mouseClick(findChild(auth, "ssoButton"))
            compare(auth.formName, "SamlAuth")
            mouseClick(findChild(auth, "backButton"))
            compare(auth.formName, "NewUserAuth")

            ZUVShell.connectionManager.tfaCodeRequired("tfa@example.com", "secret")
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
            verify(!ZUVShell.saml.blocked)
            field.text = "sso@example.com"
            verify(button.enabled)
        }

        function focusedName() {
            return cases.Window.activeFocusItem?.objectName ?? ""
        }

        // Each form's fields and buttons in Tab order (the screen's own
        // buttons follow), with what is typed first so that its buttons are
        // enabled; Backtab goes the other way.
        function test_tabWalksTheForm_data() {
            return [
                { tag: "new user", form: "NewUserAuth", typed: { emailField: "ann@example.com", passwordField: "pw" },
                  order: ["emailField", "passwordField", "autoLoginSwitch", "loginButton", "ssoButton",
                          "forgotPasswordButton"] },
                { tag: "single sign-on", form: "SamlAuth", typed: { emailField: "ann@example.com" },
                  order: ["emailField", "ssoButton", "backButton"] },
                { tag: "two-factor code", form: "TFACode", typed: { codeField: "123456" },
                  order: ["codeField", "verifyButton", "backButton"] },
                { tag: "nothing typed: no disabled button", form: "NewUserAuth", typed: {},
                  order: ["emailField", "passwordField", "autoLoginSwitch", "ssoButton", "forgotPasswordButton"] },
            ]
        }

        function test_tabWalksTheForm(data) {
            auth.showForm(data.form)
            for (const name in data.typed)
                findChild(auth, name).text = data.typed[name]
            tryVerify(() => focusedName() === data.order[0], 5000, "the first field has the focus")
            for (let step = 1; step < data.order.length; ++step) {
                keyClick(Qt.Key_Tab)
                compare(focusedName(), data.order[step], "Tab " + step)
            }
            for (let step = data.order.length - 2; step >= 0; --step) {
                keyClick(Qt.Key_Backtab, Qt.ShiftModifier)
                compare(focusedName(), data.order[step], "Backtab to " + step)
            }
            for (const name in data.typed)
                compare(findChild(auth, name).text, data.typed[name], "nothing typed into " + name)
        }

        // The eye shows and hides what was typed; the typing goes on in the
        // field, and the eye is no stop of Tab.
        function test_revealPassword() {
            auth.showForm("NewUserAuth")
            const field = findChild(auth, "passwordField")
            const eye = findChild(auth, "revealButton")
            field.forceActiveFocus()
            compare(field.echoMode, TextInput.Password)
            mouseClick(eye)
            compare(field.echoMode, TextInput.Normal)
            verify(field.activeFocus)
            keyClick(Qt.Key_A)
            compare(field.text, "a")
            mouseClick(eye)
            compare(field.echoMode, TextInput.Password)
            keyClick(Qt.Key_Tab)
            compare(focusedName(), "autoLoginSwitch")
        }

        // A stored account's form: its drop-down is a stop of its own.
        function test_tabWalksTheStoredAccountsForm() {
            const settings = ZUVSettings
            settings.init("ann@example.com", "", false)
            auth.showForm("LoginPassAuth")
            const order = ["userDropdown", "passwordField", "autoLoginSwitch", "loginButton", "differentUserButton",
                           "forgotPasswordButton"]
            tryVerify(() => focusedName() === "passwordField")
            keyClick(Qt.Key_Backtab, Qt.ShiftModifier)
            for (let step = 0; step < order.length; ++step) {
                compare(focusedName(), order[step], "Tab " + step)
                keyClick(Qt.Key_Tab)
            }
            settings.removeCurrentAccount()
        }

        // Escape goes back where the form has a Back button, and nowhere else.
        function test_escapeGoesBack_data() {
            return [
                { tag: "single sign-on", form: "SamlAuth", after: "NewUserAuth" },
                { tag: "two-factor code", form: "TFACode", after: "NewUserAuth" },
                { tag: "new user", form: "NewUserAuth", after: "NewUserAuth" },
            ]
        }

        function test_escapeGoesBack(data) {
            auth.showForm(data.form)
            tryVerify(() => cases.Window.activeFocusItem !== null && focusedName() !== "")
            keyClick(Qt.Key_Escape)
            compare(auth.formName, data.after)
        }

        // A button reached by Tab is pressed by its own key, not the form's.
        function test_keysPressTheFocusedButton() {
            auth.showForm("SamlAuth")
            findChild(auth, "emailField").text = "sso@example.com"
            tryVerify(() => focusedName() === "emailField")
            keyClick(Qt.Key_Tab)
            keyClick(Qt.Key_Tab)
            compare(focusedName(), "backButton")
            keyClick(Qt.Key_Return)
            compare(auth.formName, "NewUserAuth")

            const settings = ZUVSettings
            const before = settings.autoLogin
            tryVerify(() => focusedName() === "emailField")
            keyClick(Qt.Key_Tab)
            keyClick(Qt.Key_Tab)
            compare(focusedName(), "autoLoginSwitch")
            keyClick(Qt.Key_Space)
            compare(settings.autoLogin, !before)
            settings.autoLogin = before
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
            ZUVShell.connectionManager.authStatusChanged(data.status)
            const line = findChild(auth, "authMessage")
            compare(line.text, data.text)
            compare(line.visible, data.text !== "")
            ZUVShell.connectionManager.authStatusChanged(AuthStatus.None)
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
            const started = Date.now()
            wait(1000)
            const shown = frames
            // A busy machine's wait lasts longer than asked: the bound is of
            // the time that really passed.
            const seconds = (Date.now() - started) / 1000
            loader.visible = false
            compare(turn.running, false)
            wait(200)
            frames = 0
            wait(500)
            cases.Window.window.frameSwapped.disconnect(count)
            verify(shown > 0)
            // Ten steps a second, and a frame or two of slack.
            verify(shown <= Math.ceil(10 * seconds) + 2, shown + " frames in " + seconds + " s")
            compare(frames, 0)
        }

        // The screen stays while the workspace under it is still being made,
        // whatever else is done, and goes its usual way once it is.
        function test_waitsForTheWorkspace() {
            const probe = findChild(loader, "idleProbe")
            auth.destroy()
            loader.workspaceReady = false
            loader.__show()
            for (let turn = 0; turn < 5; ++turn)
                wait(0)
            verify(!probe.running)
            compare(loader.visible, true)
            loader.workspaceReady = true
            tryVerify(() => probe.running || loader.opacity < 1, 10000)
            loader.__hide()
            compare(loader.visible, false)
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
