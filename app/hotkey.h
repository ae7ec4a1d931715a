#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace zuv {

// An invisible item that turns the key presses reaching it through the
// window's focus into key-sequence texts ("Ctrl+F"), for capturing a new
// shortcut. It registers nothing with the system. Window-switching
// combinations (Alt+Tab, Alt+Shift+Backtab) are never reported, and a held
// Tab reports its first press only.
class hotkey : public QQuickItem
{
    Q_OBJECT
    QML_NAMED_ELEMENT(ZUVHotkey)

public:
    explicit hotkey(QQuickItem* parent = nullptr);

Q_SIGNALS:
    void sequencePressed(const QString& sequence);
    void sequenceReleased(const QString& sequence);

protected:
    bool event(QEvent* event) override;

private:
    // False when the press is a repeat of a held Tab, which is passed on silently.
    bool notePress(int key);
    static bool isTab(int key);
    static QString sequenceText(const QKeyEvent* event);
    static bool isWindowSwitch(const QString& text);

    bool m_tabHeld = false;
};

} // namespace zuv
