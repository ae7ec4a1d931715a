/*
 * Grabs one key combination on the X11 root window and turns its presses into the activated
 * signal. setShortcut gives up the old grab, translates the Qt key into a key symbol and then a
 * key code, and grabs that code with its modifiers. The application-wide event filter then
 * compares incoming key presses with the stored code and modifiers. A non-zero m_keycode is the
 * sign that a grab is held, and only setGrabbed changes it.
 */
#include "platform/globalshortcut.h"

#include "platform/platformlog.h"
#include "platform/x11application.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>

#include <array>
#include <cstdlib>
#include <mutex>

namespace zuv {

namespace {

// The modifiers that tell combinations apart. Other bits of an event's state, such as the locks
// and mouse buttons, are masked out with it.
constexpr unsigned comboModifiers = ShiftMask | ControlMask | Mod1Mask | Mod4Mask;
// Caps Lock and Num Lock must not stop the combination: it is grabbed with
// each state of the two.
constexpr std::array<unsigned, 4> lockStates{0, LockMask, Mod2Mask, LockMask | Mod2Mask};

struct namedKey
{
    int key;
    unsigned keysym;
};

// Keys that have neither a function key number nor a Latin-1 code. Backtab shares Tab's symbol
// because Qt reports Shift+Tab as Backtab, while on the keyboard it is the same key.
constexpr std::array<namedKey, 19> namedKeys{{
    {Qt::Key_Escape, XK_Escape},   {Qt::Key_Tab, XK_Tab},          {Qt::Key_Backtab, XK_Tab},
    {Qt::Key_Backspace, XK_BackSpace}, {Qt::Key_Return, XK_Return}, {Qt::Key_Enter, XK_KP_Enter},
    {Qt::Key_Insert, XK_Insert},   {Qt::Key_Delete, XK_Delete},    {Qt::Key_Pause, XK_Pause},
    {Qt::Key_Print, XK_Print},     {Qt::Key_Clear, XK_Clear},      {Qt::Key_Home, XK_Home},
    {Qt::Key_End, XK_End},         {Qt::Key_Left, XK_Left},        {Qt::Key_Up, XK_Up},
    {Qt::Key_Right, XK_Right},     {Qt::Key_Down, XK_Down},        {Qt::Key_PageUp, XK_Prior},
    {Qt::Key_PageDown, XK_Next},
}};

unsigned keysymOf(int key)
{
    // Both sides number F1 to F35 without gaps, so the offset carries over: Key_F3 is 2 past
    // Key_F1 and gives XK_F3.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return XK_F1 + static_cast<unsigned>(key - Qt::Key_F1);
    // Latin-1 keys: the key symbol is the character's code.
    if (key >= 0x20 && key <= 0xff)
        return static_cast<unsigned>(key);
    for (const namedKey& named : namedKeys) {
        if (named.key == key)
            return named.keysym;
    }
    return NoSymbol;
}

unsigned x11Modifiers(Qt::KeyboardModifiers modifiers)
{
    unsigned result = 0;
    if (modifiers & Qt::ShiftModifier)
        result |= ShiftMask;
    if (modifiers & Qt::ControlModifier)
        result |= ControlMask;
    if (modifiers & Qt::AltModifier)
        result |= Mod1Mask;
    if (modifiers & Qt::MetaModifier)
        result |= Mod4Mask;
    return result;
}

xcb_window_t rootWindow(QNativeInterface::QX11Application* display)
{
    return static_cast<xcb_window_t>(DefaultRootWindow(display->display()));
}

void reportUnavailable(const QObject* source)
{
    // Once for the whole process, however many shortcuts are tried.
    static std::once_flag reported;
    std::call_once(reported, [source] {
        platformLog::warning(source, QStringLiteral("global shortcuts are not available on this window system"),
                             QGuiApplication::platformName());
    });
}

} // namespace

globalShortcut::globalShortcut(QObject* parent)
    : QObject(parent)
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

globalShortcut::~globalShortcut()
{
    release();
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool globalShortcut::setShortcut(const QKeySequence& sequence)
{
    release();
    // Kept even when the grab fails: shortcut() tells what was asked for, isValid() whether it is
    // held.
    m_sequence = sequence;
    if (sequence.isEmpty())
        return false;
    auto* display = x11Application();
    if (!display || !display->display()) {
        reportUnavailable(this);
        return false;
    }
    const QKeyCombination combination = sequence[0];
    const unsigned keysym = keysymOf(combination.key());
    // XKeysymToKeycode gives 0 for a symbol no key produces. X key codes start at 8, so 0 can
    // stand for "none" here and in m_keycode.
    const unsigned keycode = keysym == NoSymbol ? 0 : XKeysymToKeycode(display->display(), keysym);
    return keycode != 0 && grab(keycode, x11Modifiers(combination.keyboardModifiers()));
}

bool globalShortcut::grab(unsigned keycode, unsigned modifiers)
{
    auto* display = x11Application();
    xcb_connection_t* connection = display->connection();
    const xcb_window_t root = rootWindow(display);
    bool grabbed = true;
    for (unsigned lock : lockStates) {
        // Ctrl+Alt is 4 + 8 = 12, so the key is grabbed with 12, 14, 28 and 30. The checked form
        // lets each refusal be seen right here instead of arriving later as an event.
        const xcb_void_cookie_t cookie = xcb_grab_key_checked(
            connection, 1, root, static_cast<uint16_t>(modifiers | lock), static_cast<xcb_keycode_t>(keycode),
            XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        if (xcb_generic_error_t* error = xcb_request_check(connection, cookie)) {
            // xcb hands the error over to the caller, who has to free it.
            std::free(error);
            grabbed = false;
        }
    }
    if (!grabbed) {
        // Another client holds it: give back the states that were granted.
        for (unsigned lock : lockStates)
            xcb_ungrab_key(connection, static_cast<xcb_keycode_t>(keycode), root, static_cast<uint16_t>(modifiers | lock));
        // Ungrab requests only wait in xcb's buffer; the flush sends them now.
        xcb_flush(connection);
        return false;
    }
    setGrabbed(keycode, modifiers);
    return true;
}

void globalShortcut::release()
{
    // With no grab held there is nothing to give back, so setShortcut and the destructor can call
    // this in any state.
    if (!isValid())
        return;
    if (auto* display = x11Application()) {
        const xcb_window_t root = rootWindow(display);
        for (unsigned lock : lockStates)
            xcb_ungrab_key(display->connection(), static_cast<xcb_keycode_t>(m_keycode), root,
                           static_cast<uint16_t>(m_modifiers | lock));
        xcb_flush(display->connection());
    }
    setGrabbed(0, 0);
}

void globalShortcut::setGrabbed(unsigned keycode, unsigned modifiers)
{
    // Signals only a change between held and not held. Replacing a held combination by another
    // passes through release, so listeners hear it twice: first invalid, then valid.
    const bool wasValid = isValid();
    m_keycode = keycode;
    m_modifiers = modifiers;
    if (wasValid != isValid())
        Q_EMIT validChanged();
}

bool globalShortcut::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (!isValid() || eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks events sent by a client through SendEvent; without it the plain event type
    // is left.
    if ((event->response_type & 0x7f) != XCB_KEY_PRESS)
        return false;
    const auto* press = static_cast<const xcb_key_press_event_t*>(message);
    // With Num Lock on, Ctrl+Alt arrives as state 28; masking leaves 12, which matches the stored
    // modifiers.
    if (press->detail != m_keycode || (press->state & comboModifiers) != m_modifiers)
        return false;
    Q_EMIT activated();
    // True ends the event's way here, so Qt does not handle the press as well.
    return true;
}

} // namespace zuv
