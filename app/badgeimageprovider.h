#pragma once

#include <QQuickImageProvider>

namespace zuv {

// The taskbar notifier's pictures for QML (the tray icon): "error" is the
// warning picture, a number the badge with that count.
class badgeImageProvider : public QQuickImageProvider
{
public:
    badgeImageProvider();

    QPixmap requestPixmap(const QString& id, QSize* size, const QSize& requestedSize) override;
};

} // namespace zuv
