/*
 * Turns the id of a QML image request into a taskbar notifier picture, scaled on demand.
 */
#include "app/badgeimageprovider.h"

#include "app/taskbarnotifier.h"

namespace zuv {

badgeImageProvider::badgeImageProvider()
    : QQuickImageProvider(QQuickImageProvider::Pixmap)
{
}

QPixmap badgeImageProvider::requestPixmap(const QString& id, QSize* size, const QSize& requestedSize)
{
    const bool error = id == QLatin1String("error");
    // toUInt() yields 0 for text that is no number.
    QPixmap picture = taskbarNotifier::drawPicture(error ? 0 : id.toUInt(), error);
    if (size)
        *size = picture.size();
    // A request with only one positive dimension counts as empty and leaves the picture unscaled.
    if (!requestedSize.isEmpty() && !picture.isNull())
        picture = picture.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return picture;
}

} // namespace zuv
