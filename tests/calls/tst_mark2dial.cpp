/*
 * Exercises mark-to-dial from the pure text conversion up to a real key press. The X server cases
 * send keys with xdotool while PRIMARY belongs either to an xclip process or to slowOwner, a
 * second X client inside the test. A press should lead to a read of the selection by
 * primarySelection, seen through textReceived, and then to callNumberDetected if the text holds a
 * number. Those cases skip on other platforms, where the remaining ones check that the feature
 * stays quiet.
 */
#include "calls/mark2dial.h"
#include "platform/primaryselection.h"
#include "tests/calls/xselection.h"

#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

// A macro because QSKIP returns from the function it is expanded in; inside a helper function it
// would leave only the helper and the test would run on.
#define REQUIRE_X11()                                                                   \
    if (QGuiApplication::platformName() != QLatin1String("xcb"))                        \
    QSKIP("needs an X server (run under xvfb-run with QT_QPA_PLATFORM=xcb)")

// The user presses a key combination on the keyboard.
void press(const QString& keys)
{
    // execute() blocks until xdotool has exited and gives a negative code if it can't be started,
    // so a missing tool fails here. A failed QCOMPARE returns from press() only; the calling test
    // goes on.
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), keys}), 0);
}

// An owner of PRIMARY that answers only when told to, like a program that is
// busy when the hotkey is pressed.
class slowOwner
{
public:
    // A connection of its own makes this a separate client to the X server, although it lives in
    // the test's process. The display comes from DISPLAY.
    slowOwner() : m_connection(xcb_connect(nullptr, nullptr))
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_window = xcb_generate_id(m_connection);
        // Never mapped: a selection needs a window as its owner, and this one has no other use.
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_set_selection_owner(m_connection, m_window, XCB_ATOM_PRIMARY, XCB_CURRENT_TIME);
        // Waiting for any reply forces a round trip, so the server has handled the ownership
        // request before the constructor returns. Without it a key press could come before PRIMARY
        // has its new owner. The reply is allocated by xcb and freed here.
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }
    // Closing the connection makes the server destroy the window, which also ends its ownership of
    // PRIMARY.
    ~slowOwner() { xcb_disconnect(m_connection); }
    slowOwner(const slowOwner&) = delete;
    slowOwner& operator=(const slowOwner&) = delete;

    // Whether a request for the marked text has come in (kept for answer()).
    bool requested()
    {
        // Polling never blocks, so the test can call this repeatedly between turns of the event
        // loop. The loop drains the queue, and a later request overwrites an earlier one.
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            // The top bit only marks events sent by another client; masking it leaves the event
            // type.
            if ((event->response_type & 0x7f) == XCB_SELECTION_REQUEST)
                std::memcpy(&m_request, event, sizeof m_request);
            std::free(event);
        }
        // m_request starts zeroed, so the requestor is XCB_NONE until a first request is copied
        // in; after that the result stays true.
        return m_request.requestor != XCB_NONE;
    }

    // Call only after requested() has returned true, as every target of the reply is taken from
    // the stored request. The property is written before the notification, because the requestor
    // reads it as soon as it is notified.
    void answer(const QByteArray& text)
    {
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_request.requestor, m_request.property,
                            m_request.target, 8, static_cast<uint32_t>(text.size()), text.constData());
        // The request's fields are echoed so that the requestor can match the notification to what
        // it asked for.
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = m_request.time;
        notify.requestor = m_request.requestor;
        notify.selection = m_request.selection;
        notify.target = m_request.target;
        notify.property = m_request.property;
        // With an empty event mask the event goes to the client that created the requestor window.
        xcb_send_event(m_connection, 0, m_request.requestor, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&notify));
        // Nothing here waits for a reply, so without the flush the answer could stay in the output
        // buffer.
        xcb_flush(m_connection);
    }

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_window = XCB_NONE;
    xcb_selection_request_event_t m_request{};
};

} // namespace

// Mark-to-dial: the number in a marked text, the hotkey setting, and, on an
// X server of the test's own, a press of the hotkey with a number marked in
// another program.
class tst_mark2dial : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void numberFromMarkedText_data();
    void numberFromMarkedText();
    void shortcutSequenceNotifiesOnChange();
    void offWithoutX11();
    void dialsTheMarkedNumber();
    void slowOwnerDoesNotHoldUpTheProgram();
};

// Each row pairs a marked text with the number expected from it. A leading plus becomes 00 and
// punctuation goes: "+49 (30) 1234-567" gives 00, 49, 30, 1234567, joined to 0049301234567. A text
// without digits gives an empty string.
void tst_mark2dial::numberFromMarkedText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("number");
    QTest::newRow("international with punctuation") << " +49 (30) 1234-567 \n" << "0049301234567";
    QTest::newRow("tel link") << "tel:+4930123" << "004930123";
    QTest::newRow("label with dash") << "Phone: 030-1234" << "0301234";
    QTest::newRow("star stays, hash goes") << "*21#" << "*21";
    QTest::newRow("no digits") << "call me" << "";
    QTest::newRow("colon at the end") << "ext 12:" << "12";
    QTest::newRow("letters and non-ASCII go") << "Tél 0 800 ΑΒΓ 55" << "080055";
    QTest::newRow("empty") << "" << "";
}

void tst_mark2dial::numberFromMarkedText()
{
    QFETCH(QString, text);
    QFETCH(QString, number);
    QCOMPARE(zuv::mark2dial::numberFrom(text), number);
}

void tst_mark2dial::shortcutSequenceNotifiesOnChange()
{
    // Both message expectations are set before dial is built, so they also cover what its
    // constructor logs. An ignored message that never comes fails the test.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("mark-to-dial is off"));
    QTest::failOnWarning(QRegularExpression("hotkey not registered"));
    zuv::mark2dial dial;
    QSignalSpy changed(&dial, &zuv::mark2dial::shortcutSequenceChanged);
    QCOMPARE(dial.shortcutSequence(), QStringLiteral("F3"));
    // Setting the value it already has must not notify; below, two equal settings in a row
    // therefore count as one change.
    dial.setShortcutSequence(QStringLiteral("F3"));
    QCOMPARE(changed.count(), 0);
    dial.setShortcutSequence(QStringLiteral("Ctrl+Alt+D"));
    dial.setShortcutSequence(QStringLiteral("Ctrl+Alt+D"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(dial.shortcutSequence(), QStringLiteral("Ctrl+Alt+D"));
}

void tst_mark2dial::offWithoutX11()
{
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        QSKIP("the X server has global keys");
    // Said once for the object, and no warning of a failed grab follows.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("mark-to-dial is off: the window system has no X11 display"));
    // The pattern matches any warning with text in it; the expected line above is a debug message
    // and isn't affected.
    QTest::failOnWarning(QRegularExpression("."));
    zuv::mark2dial dial;
    dial.setShortcutSequence(QStringLiteral("F4"));
    QVERIFY(!zuv::primarySelection::isAvailable());
}

void tst_mark2dial::dialsTheMarkedNumber()
{
    REQUIRE_X11();
    selectionOwner copied(QStringLiteral("clipboard"), QStringLiteral("copied earlier"));
    // xclip takes the selection some time after it is started, so the test polls until the text
    // can be read back.
    QTRY_COMPARE(selectionText(QStringLiteral("clipboard")), QStringLiteral("copied earlier"));

    zuv::mark2dial dial;
    dial.setShortcutSequence(QStringLiteral("Ctrl+Alt+D"));
    QSignalSpy detected(&dial, &zuv::mark2dial::callNumberDetected);
    auto* selection = dial.findChild<zuv::primarySelection*>();
    QVERIFY(selection);
    // Watching the reads tells a marked text without a number from a hotkey that never fired; both
    // leave detected empty.
    QSignalSpy read(selection, &zuv::primarySelection::textReceived);

    // Marked text without a number: read, and nothing dialled.
    {
        // The block's end kills this xclip, so the next block starts with an owner of its own.
        selectionOwner marked(QStringLiteral("primary"), QStringLiteral("no number here"));
        QTRY_COMPARE(selectionText(QStringLiteral("primary")), QStringLiteral("no number here"));
        press(QStringLiteral("ctrl+alt+d"));
        QVERIFY(read.wait(scaledMs(5000)));
        QCOMPARE(read.first().first().toString(), QStringLiteral("no number here"));
        QCOMPARE(detected.count(), 0);
    }
    {
        selectionOwner marked(QStringLiteral("primary"), QStringLiteral("+49 (30) 1234-567"));
        QTRY_COMPARE(selectionText(QStringLiteral("primary")), QStringLiteral("+49 (30) 1234-567"));
        // The default hotkey is released with the change.
        press(QStringLiteral("F3"));
        press(QStringLiteral("ctrl+alt+d"));
        QVERIFY(detected.wait(scaledMs(5000)));
        QCOMPARE(detected.count(), 1);
        // One read from the block above and one from this press. Had F3 still been grabbed, its
        // press would have shown up as a further read or number.
        QCOMPARE(read.count(), 2);
        QCOMPARE(detected.first().first().toString(), QStringLiteral("0049301234567"));
    }
    // What the user copied is still there.
    QCOMPARE(selectionText(QStringLiteral("clipboard")), QStringLiteral("copied earlier"));
}

void tst_mark2dial::slowOwnerDoesNotHoldUpTheProgram()
{
    REQUIRE_X11();
    zuv::mark2dial dial;
    QSignalSpy detected(&dial, &zuv::mark2dial::callNumberDetected);
    // Must own PRIMARY before the key is pressed, or the request would go elsewhere.
    slowOwner owner;
    press(QStringLiteral("F3"));
    // The owner is asked while the program's event loop runs on; a wait for
    // the owner on the GUI thread would give up before it answers.
    QTRY_VERIFY_WITH_TIMEOUT(owner.requested(), 10000);
    // The request is in but unanswered, so no number can be known yet.
    QCOMPARE(detected.count(), 0);
    owner.answer("tel:+4930123");
    QVERIFY(detected.wait(scaledMs(5000)));
    QCOMPARE(detected.first().first().toString(), QStringLiteral("004930123"));
}

QTEST_MAIN(tst_mark2dial)
#include "tst_mark2dial.moc"
