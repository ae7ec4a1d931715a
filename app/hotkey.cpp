/*
 * Turns key events into portable sequence texts and emits them as signals. Window-switching texts
 * are dropped for presses and releases alike, and m_tabHeld silences a held Tab until its release.
 * Each event then still goes on to QQuickItem.
 */
#include "app/hotkey.h"

#include <QKeyEvent>
#include <QKeySequence>

namespace zuv {

hotkey::hotkey(QQuickItem* parent)
    : QQuickItem(parent)
{
}

bool hotkey::event(QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = sequenceText(key);
        // notePress() comes first because it must record a held Tab even when the text is then
        // filtered out.
        if (notePress(key->key()) && !isWindowSwitch(text))
            Q_EMIT sequencePressed(text);
    } else if (event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (isTab(key->key()))
            m_tabHeld = false;
        const QString text = sequenceText(key);
        if (!isWindowSwitch(text))
            Q_EMIT sequenceReleased(text);
    }
    return QQuickItem::event(event);
}

bool hotkey::notePress(int key)
{
    if (!isTab(key))
        return true;
    if (m_tabHeld)
        return false;
    m_tabHeld = true;
    return true;
}

bool hotkey::isTab(int key)
{
    // Qt reports Shift+Tab as Key_Backtab, so both codes count as one key and the release of
    // either ends the hold.
    return key == Qt::Key_Tab || key == Qt::Key_Backtab;
}

QString hotkey::sequenceText(const QKeyEvent* event)
{
    // Ctrl by itself gets a fixed name, since the general path would combine it with its own
    // modifier.
    if (event->key() == Qt::Key_Control)
        return QStringLiteral("Ctrl");
    return QKeySequence(QKeyCombination(event->modifiers(), Qt::Key(event->key())))
        .toString(QKeySequence::PortableText);
}

bool hotkey::isWindowSwitch(const QString& text)
{
    return text.contains(QLatin1String("Alt+Tab")) || text.contains(QLatin1String("Alt+Shift+Backtab"));
}

} // namespace zuv
