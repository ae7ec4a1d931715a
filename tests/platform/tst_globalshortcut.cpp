#include "platform/globalshortcut.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>

namespace {

// The server has handled everything the connection sent so far; requests of
// two clients are otherwise handled in any order.
void sync(xcb_connection_t* connection)
{
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

void syncProgram()
{
    sync(qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection());
}

// Another client of the same X server: it grabs keys and types through XTest,
// as a keyboard would.
class otherClient
{
public:
    otherClient() : m_connection(xcb_connect(nullptr, nullptr)) {}
    ~otherClient() { xcb_disconnect(m_connection); }
    otherClient(const otherClient&) = delete;
    otherClient& operator=(const otherClient&) = delete;

    bool grab(xcb_keycode_t keycode, uint16_t modifiers)
    {
        xcb_generic_error_t* error = xcb_request_check(
            m_connection, xcb_grab_key_checked(m_connection, 1, root(), modifiers, keycode, XCB_GRAB_MODE_ASYNC,
                                               XCB_GRAB_MODE_ASYNC));
        std::free(error);
        return !error;
    }

    void ungrab(xcb_keycode_t keycode, uint16_t modifiers)
    {
        xcb_ungrab_key(m_connection, keycode, root(), modifiers);
        sync(m_connection);
    }

    // Presses the modifiers, taps the key and releases the modifiers.
    void type(const QList<xcb_keycode_t>& modifiers, xcb_keycode_t key)
    {
        for (xcb_keycode_t modifier : modifiers)
            fake(XCB_KEY_PRESS, modifier);
        fake(XCB_KEY_PRESS, key);
        fake(XCB_KEY_RELEASE, key);
        for (xcb_keycode_t modifier : modifiers)
            fake(XCB_KEY_RELEASE, modifier);
        sync(m_connection);
    }

private:
    xcb_window_t root() const { return xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root; }

    void fake(uint8_t type, xcb_keycode_t keycode)
    {
        xcb_test_fake_input(m_connection, type, keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }

    xcb_connection_t* m_connection;
};

xcb_keycode_t keycode(KeySym symbol)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return static_cast<xcb_keycode_t>(XKeysymToKeycode(x11->display(), symbol));
}

} // namespace

// The global key grab: for real on an X server of the test's own, and its
// refusal where the window system has none.
class tst_globalshortcut : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void unavailableWithoutX11();
    void grabAndPress_data();
    void grabAndPress();
    void heldByAnotherClient();

};

#define REQUIRE_X11()                                                                   \
    if (QGuiApplication::platformName() != QLatin1String("xcb"))                        \
    QSKIP("needs an X server (run under xvfb-run with QT_QPA_PLATFORM=xcb)")

void tst_globalshortcut::unavailableWithoutX11()
{
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        QSKIP("the X server has global keys");
    zuv::globalShortcut shortcut;
    QSignalSpy validChanged(&shortcut, &zuv::globalShortcut::validChanged);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("global shortcuts are not available"));
    QCOMPARE(shortcut.setShortcut(QKeySequence("F3")), false);
    // Said once per process.
    QCOMPARE(shortcut.setShortcut(QKeySequence("Ctrl+.")), false);
    QCOMPARE(shortcut.isValid(), false);
    QCOMPARE(validChanged.count(), 0);
}

void tst_globalshortcut::grabAndPress_data()
{
    QTest::addColumn<QString>("sequence");
    QTest::addColumn<QList<KeySym>>("modifiers");
    QTest::addColumn<KeySym>("key");
    QTest::addColumn<uint16_t>("mask");
    QTest::newRow("function key") << "F3" << QList<KeySym>{} << KeySym(XK_F3) << uint16_t(0);
    QTest::newRow("letter with Ctrl and Alt") << "Ctrl+Alt+K" << QList<KeySym>{XK_Control_L, XK_Alt_L} << KeySym(XK_k)
                                              << uint16_t(XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1);
    QTest::newRow("punctuation with Ctrl") << "Ctrl+." << QList<KeySym>{XK_Control_L} << KeySym(XK_period)
                                           << uint16_t(XCB_MOD_MASK_CONTROL);
    QTest::newRow("named key with Shift") << "Shift+PgDown" << QList<KeySym>{XK_Shift_L} << KeySym(XK_Next)
                                          << uint16_t(XCB_MOD_MASK_SHIFT);
}

void tst_globalshortcut::grabAndPress()
{
    REQUIRE_X11();
    QFETCH(QString, sequence);
    QFETCH(QList<KeySym>, modifiers);
    QFETCH(KeySym, key);
    QFETCH(uint16_t, mask);
    QList<xcb_keycode_t> modifierCodes;
    for (KeySym modifier : modifiers)
        modifierCodes << keycode(modifier);

    zuv::globalShortcut shortcut;
    QSignalSpy activated(&shortcut, &zuv::globalShortcut::activated);
    QVERIFY(shortcut.setShortcut(QKeySequence(sequence)));
    QVERIFY(shortcut.isValid());

    // A window of the program has the focus and gets what the grab does not take.
    QWindow window;
    window.show();
    window.requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(&window, scaledMs(5000)));

    otherClient keyboard;
    // The key alone and with one modifier too many, then the combination
    // itself: only the last counts, and the events come in order.
    if (!modifierCodes.isEmpty())
        keyboard.type({}, keycode(key));
    keyboard.type(modifierCodes + QList<xcb_keycode_t>{keycode(XK_Super_L)}, keycode(key));
    keyboard.type(modifierCodes, keycode(key));
    QVERIFY(activated.wait(scaledMs(5000)));
    QCOMPARE(activated.count(), 1);

    // Released with an empty sequence: another client may take it now.
    QCOMPARE(shortcut.setShortcut(QKeySequence()), false);
    QVERIFY(!shortcut.isValid());
    syncProgram();
    QVERIFY(keyboard.grab(keycode(key), mask));
}

void tst_globalshortcut::heldByAnotherClient()
{
    REQUIRE_X11();
    otherClient other;
    const xcb_keycode_t j = keycode(XK_j);
    QVERIFY(other.grab(j, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1));

    zuv::globalShortcut shortcut;
    QCOMPARE(shortcut.setShortcut(QKeySequence("Ctrl+Alt+J")), false);
    QCOMPARE(shortcut.isValid(), false);

    other.ungrab(j, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1);
    QVERIFY(shortcut.setShortcut(QKeySequence("Ctrl+Alt+J")));
    // The program's grab is released with the object.
    {
        zuv::globalShortcut gone;
        QVERIFY(gone.setShortcut(QKeySequence("Ctrl+Alt+H")));
    }
    syncProgram();
    QVERIFY(other.grab(keycode(XK_h), XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1));
}

QTEST_MAIN(tst_globalshortcut)
#include "tst_globalshortcut.moc"
