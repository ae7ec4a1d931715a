#pragma once

#include <QObject>
#include <QString>

namespace zuv {

class globalShortcut;
class primarySelection;

// Mark-to-dial: the user marks a number in any program and presses a
// desktop-wide hotkey; the marked text (the PRIMARY selection) is read and
// the number in it reported. No keystrokes are sent to the other program and
// the clipboard is never read or changed. Off, with a log record, where the
// window system has no X11 display.
class mark2dial : public QObject
{
    Q_OBJECT
    // The hotkey in portable text form, "F3" until the user's shortcut is set.
    Q_PROPERTY(QString shortcutSequence READ shortcutSequence WRITE setShortcutSequence NOTIFY shortcutSequenceChanged)

public:
    explicit mark2dial(QObject* parent = nullptr);
    ~mark2dial() override;

    QString shortcutSequence() const { return m_shortcutSequence; }
    void setShortcutSequence(const QString& sequence);

    // The dialable number in a marked text: digits and "*", a leading "+"
    // as "00", a scheme or label before a colon dropped; empty when there is
    // no number.
    static QString numberFrom(const QString& text);

Q_SIGNALS:
    void callNumberDetected(const QString& number);
    void shortcutSequenceChanged();

private:
    void registerShortcut();
    void dialMarkedText(const QString& text);

    QString m_shortcutSequence = QStringLiteral("F3");
    globalShortcut* m_shortcut = nullptr;
    primarySelection* m_selection = nullptr;
};

} // namespace zuv
