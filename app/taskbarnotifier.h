#pragma once

#include "platform/launcherentry.h"

#include <QGlyphRun>
#include <QPixmap>
#include <QPointer>
#include <QQuickItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace zuv {

// Shows the window's state outside it: the number of unread items, or a
// warning while the connection is lost. The count and the warning (as the
// urgent mark) go to the desktop's launcher entry, the picture of either to
// the tray through `picture`; a change of the count makes the window ask
// for attention. Nothing is shown while the item is in no window.
class taskbarNotifier : public QQuickItem
{
    Q_OBJECT
    QML_NAMED_ELEMENT(ZUVTaskbarNotifier)
    Q_PROPERTY(int value READ value WRITE setValue NOTIFY valueChanged)
    // Shows the warning instead of the count.
    Q_PROPERTY(bool error READ error WRITE setError NOTIFY errorChanged)
    // The picture shown now, from the "taskbarbadge" image provider; empty
    // when there is none (no error and a count of 0).
    Q_PROPERTY(QUrl picture READ picture NOTIFY pictureChanged)

public:
    static constexpr auto imageProviderId = "taskbarbadge";

    explicit taskbarNotifier(QQuickItem* parent = nullptr);

    uint value() const { return m_value; }
    void setValue(uint value);
    bool error() const { return m_error; }
    void setError(bool error);
    QUrl picture() const { return m_picture; }

    // The picture for a value and error state: the warning picture, the
    // badge with the count ("+99" above 99), or a null pixmap for 0.
    static QPixmap drawPicture(uint value, bool error);

Q_SIGNALS:
    void valueChanged();
    void errorChanged();
    void pictureChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& data) override;

private Q_SLOTS:
    void redraw();

private:
    static QPixmap drawBadge(uint value);
    static QString badgeText(uint value);
    static QByteArray badgeFontData();
    static QGlyphRun glyphRun(const QRawFont& typeface, const QString& text);
    static QString desktopEntryName();

    uint m_value = 0;
    bool m_error = false;
    QUrl m_picture;
    QPointer<QQuickWindow> m_window;
    launcherEntry m_launcher;
};

} // namespace zuv
