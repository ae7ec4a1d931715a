/*
 * Sends synthetic key events to a window and compares the texts that the key-capture item's two
 * signals carry. A fresh window with a focused item is set up before each test function or data
 * row and torn down after it. The window passes key events on to the item holding active focus.
 * The signal spies must be made before the events are sent, because they record only later
 * emissions.
 */
#include "app/hotkey.h"

#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

namespace {

// One event, as the window system delivers it (QTest would press the
// modifiers as keys of their own first).
void send(QWindow* window, QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    QKeyEvent event(type, key, modifiers);
    // sendEvent() delivers before it returns, so the event can live on the stack and the spies can
    // be read straight afterwards.
    QCoreApplication::sendEvent(window, &event);
}

} // namespace

// The key-capture item with key events through its window's focus.
class tst_hotkey : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void sequences_data();
    void sequences();
    void heldTabReportsOnce();
    void silentWithoutFocus();

private:
    QQuickWindow* m_window = nullptr;
    zuv::hotkey* m_item = nullptr;
};

void tst_hotkey::init()
{
    m_window = new QQuickWindow;
    m_item = new zuv::hotkey(m_window->contentItem());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window, scaledMs(5000)));
    // The window hands keys to the item with active focus; without this step the expected reports
    // would not arrive.
    m_item->forceActiveFocus();
    QVERIFY(m_item->hasActiveFocus());
}

void tst_hotkey::cleanup()
{
    // Deletes the content item too, and with it the items created under it.
    delete m_window;
}

void tst_hotkey::sequences_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("reported");
    const auto ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
    QTest::newRow("Ctrl alone") << Qt::Key_Control << Qt::KeyboardModifiers(Qt::ControlModifier) << "Ctrl";
    QTest::newRow("Ctrl+F") << Qt::Key_F << Qt::KeyboardModifiers(Qt::ControlModifier) << "Ctrl+F";
    QTest::newRow("Ctrl+.") << Qt::Key_Period << Qt::KeyboardModifiers(Qt::ControlModifier) << "Ctrl+.";
    QTest::newRow("F3") << Qt::Key_F3 << Qt::KeyboardModifiers() << "F3";
    QTest::newRow("Ctrl+Shift+Tab") << Qt::Key_Backtab << (Qt::ControlModifier | Qt::ShiftModifier) << "Ctrl+Shift+Backtab";
    // An empty text stands for no signal at all, not for a signal carrying an empty string.
    QTest::newRow("Alt+Tab") << Qt::Key_Tab << Qt::KeyboardModifiers(Qt::AltModifier) << "";
    QTest::newRow("Alt+Shift+Tab") << Qt::Key_Backtab << (Qt::AltModifier | Qt::ShiftModifier) << "";
    QTest::newRow("Ctrl+Alt+Tab") << Qt::Key_Tab << Qt::KeyboardModifiers(ctrlAlt) << "";
}

// A press and its release report the same text; window switching reports nothing.
void tst_hotkey::sequences()
{
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, reported);
    QSignalSpy pressed(m_item, &zuv::hotkey::sequencePressed);
    QSignalSpy released(m_item, &zuv::hotkey::sequenceReleased);
    send(m_window, QEvent::KeyPress, key, modifiers);
    send(m_window, QEvent::KeyRelease, key, modifiers);
    // One emission with one argument is expected, so a report sent twice fails just as a wrong
    // text does.
    const QList<QVariantList> expected = reported.isEmpty() ? QList<QVariantList>() : QList<QVariantList>{{reported}};
    QCOMPARE(QList<QVariantList>(pressed), expected);
    QCOMPARE(QList<QVariantList>(released), expected);
}

void tst_hotkey::heldTabReportsOnce()
{
    // The events are sent without the auto-repeat flag, so the item cannot use that to drop
    // repeats. Three Backtab presses give one report, whereas two presses of A give two.
    QSignalSpy pressed(m_item, &zuv::hotkey::sequencePressed);
    QSignalSpy released(m_item, &zuv::hotkey::sequenceReleased);
    // Automatic repetition of a held Shift+Tab, and of another key.
    for (int i = 0; i < 3; ++i)
        send(m_window, QEvent::KeyPress, Qt::Key_Backtab, Qt::ShiftModifier);
    for (int i = 0; i < 2; ++i)
        send(m_window, QEvent::KeyPress, Qt::Key_A);
    send(m_window, QEvent::KeyRelease, Qt::Key_Backtab, Qt::ShiftModifier);
    // The release has ended the hold, so Tab is reported again. It is not released here, which
    // leaves Backtab alone in the released list.
    send(m_window, QEvent::KeyPress, Qt::Key_Tab);
    QCOMPARE(QList<QVariantList>(pressed),
             (QList<QVariantList>{{"Shift+Backtab"}, {"A"}, {"A"}, {"Tab"}}));
    QCOMPARE(QList<QVariantList>(released), QList<QVariantList>{{"Shift+Backtab"}});
}

void tst_hotkey::silentWithoutFocus()
{
    auto* other = new QQuickItem(m_window->contentItem());
    other->forceActiveFocus();
    QSignalSpy pressed(m_item, &zuv::hotkey::sequencePressed);
    send(m_window, QEvent::KeyPress, Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(pressed.count(), 0);
}

QTEST_MAIN(tst_hotkey)
#include "tst_hotkey.moc"
