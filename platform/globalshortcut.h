#pragma once

#include <QAbstractNativeEventFilter>
#include <QKeySequence>
#include <QObject>

namespace zuv {

// A key combination of the whole desktop: its presses are reported whichever
// program has the focus. On X11 it is a passive key grab on the root window;
// other window systems (Wayland, offscreen) have none, and every
// registration there fails. The first combination of the sequence counts.
class globalShortcut : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT
    // Whether the combination is grabbed now.
    Q_PROPERTY(bool valid READ isValid NOTIFY validChanged)

public:
    explicit globalShortcut(QObject* parent = nullptr);
    ~globalShortcut() override;

    // Releases the current combination and grabs the new one; false when the
    // window system has no global keys, the key has no key code, or another
    // program holds the combination. An empty sequence only releases.
    bool setShortcut(const QKeySequence& sequence);
    QKeySequence shortcut() const { return m_sequence; }
    bool isValid() const { return m_keycode != 0; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

Q_SIGNALS:
    void activated();
    void validChanged();

private:
    void release();
    bool grab(unsigned keycode, unsigned modifiers);
    void setGrabbed(unsigned keycode, unsigned modifiers);

    QKeySequence m_sequence;
    unsigned m_keycode = 0;
    unsigned m_modifiers = 0;
};

} // namespace zuv
