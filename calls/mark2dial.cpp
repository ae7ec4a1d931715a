/*
 * Turns a hotkey press into a detected phone number by a chain of signals: the shortcut's
 * activation requests the marked text, its arrival calls dialMarkedText, and a usable number is
 * emitted. Nothing is dialled here; that is left to whoever listens to callNumberDetected.
 */
#include "calls/mark2dial.h"

#include "base/logger.h"
#include "base/utility.h"
#include "platform/globalshortcut.h"
#include "platform/primaryselection.h"

#include <QKeySequence>

namespace zuv {

mark2dial::mark2dial(QObject* parent)
    : QObject(parent)
{
    if (!primarySelection::isAvailable()) {
        logger::instance()->info(logger::classModule(this),
                                 QStringLiteral("mark-to-dial is off: the window system has no X11 display"));
        // Leaves both helpers null, which registerShortcut checks for, so the object can still be
        // used while the feature is off.
        return;
    }
    m_shortcut = new globalShortcut(this);
    m_selection = new primarySelection(this);
    connect(m_shortcut, &globalShortcut::activated, m_selection, &primarySelection::request);
    connect(m_selection, &primarySelection::textReceived, this, &mark2dial::dialMarkedText);
    // Registers the default hotkey at once, without waiting for setShortcutSequence.
    registerShortcut();
}

mark2dial::~mark2dial() = default;

void mark2dial::setShortcutSequence(const QString& sequence)
{
    if (sequence == m_shortcutSequence)
        return;
    // Stored before registering, because registerShortcut reads the member. The new sequence is
    // kept and announced even when registration fails or the feature is off.
    m_shortcutSequence = sequence;
    registerShortcut();
    Q_EMIT shortcutSequenceChanged();
}

void mark2dial::registerShortcut()
{
    if (!m_shortcut)
        return;
    if (!m_shortcut->setShortcut(QKeySequence(m_shortcutSequence, QKeySequence::PortableText))) {
        logger::instance()->warning(logger::classModule(this), QStringLiteral("mark-to-dial hotkey not registered"),
                                    m_shortcutSequence);
    }
}

void mark2dial::dialMarkedText(const QString& text)
{
    const QString number = numberFrom(text);
    // Marked text without a number is ignored silently.
    if (!number.isEmpty())
        Q_EMIT callNumberDetected(number);
}

QString mark2dial::numberFrom(const QString& text)
{
    // Service codes keep their star (*21); a hash is not taken from a mark.
    const QString number = QString::fromLatin1(utility::sanitizePhoneNumber(text, true, false));
    return utility::isPhoneNumber(number) ? number : QString();
}

} // namespace zuv
