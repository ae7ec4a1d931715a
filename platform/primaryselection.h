#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

namespace zuv {

// Reads the X11 PRIMARY selection, the text the user marked last in any
// program, without touching the clipboard. The read is asynchronous: the
// selection's owner answers through the event loop, so a slow or hung owner
// never holds up the GUI thread. Without an X11 display nothing is read.
class primarySelection : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    explicit primarySelection(QObject* parent = nullptr);
    ~primarySelection() override;

    // Whether the program runs on an X11 display.
    static bool isAvailable();

    // Asks the owner for the marked text; textReceived follows when it
    // answers. A request made while one is open replaces it.
    void request();

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

Q_SIGNALS:
    // The marked text; empty when nothing is marked or the owner has no text.
    void textReceived(const QString& text);

private:
    void readReply(bool converted);

    unsigned m_window = 0;
    unsigned m_primary = 0;
    unsigned m_utf8 = 0;
    unsigned m_property = 0;
};

} // namespace zuv
