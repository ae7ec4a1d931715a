#include "app/taskbarnotifier.h"

#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QQuickWindow>

namespace zuv {

namespace {

constexpr int badgeSize = 32;
constexpr int alertMilliseconds = 6000;
constexpr uint largestShownCount = 99;

} // namespace

taskbarNotifier::taskbarNotifier(QQuickItem* parent)
    : QQuickItem(parent)
    , m_launcher(desktopEntryName())
{
}

void taskbarNotifier::setValue(uint value)
{
    if (m_value == value)
        return;
    m_value = value;
    Q_EMIT valueChanged();
    redraw();
    if (m_window)
        m_window->alert(alertMilliseconds);
}

void taskbarNotifier::setError(bool error)
{
    if (m_error == error)
        return;
    m_error = error;
    Q_EMIT errorChanged();
    redraw();
}

void taskbarNotifier::itemChange(ItemChange change, const ItemChangeData& data)
{
    QQuickItem::itemChange(change, data);
    if (change != ItemSceneChange)
        return;
    m_window = data.window;
    redraw();
}

void taskbarNotifier::redraw()
{
    if (!m_window)
        return;
    m_launcher.update(m_error ? 0 : m_value, m_error);
    QUrl picture;
    if (m_error || m_value > 0)
        picture = QUrl(QStringLiteral("image://%1/%2")
                           .arg(QLatin1String(imageProviderId),
                                m_error ? QStringLiteral("error") : QString::number(m_value)));
    if (picture == m_picture)
        return;
    m_picture = picture;
    Q_EMIT pictureChanged();
}

QPixmap taskbarNotifier::drawPicture(uint value, bool error)
{
    if (error) {
        static const QPixmap warning(QStringLiteral(":/ui/Images/Warning.png"));
        return warning;
    }
    return value == 0 ? QPixmap() : drawBadge(value);
}

QPixmap taskbarNotifier::drawBadge(uint value)
{
    // One canvas for every badge, made at the first drawing.
    static QPixmap canvas(badgeSize, badgeSize);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(QStringLiteral("#E25957")));
    painter.drawEllipse(0, 0, badgeSize, badgeSize);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(badgeSize / 2);
    font.setWeight(QFont::Bold);
    painter.setFont(font);
    painter.setPen(QColor(QStringLiteral("#FFFFFF")));
    painter.drawText(QRect(0, 0, badgeSize, badgeSize), Qt::AlignCenter, badgeText(value));
    painter.end();
    return canvas.copy();
}

QString taskbarNotifier::badgeText(uint value)
{
    return value > largestShownCount ? QStringLiteral("+99") : QString::number(value);
}

QString taskbarNotifier::desktopEntryName()
{
    const QString name = QGuiApplication::desktopFileName();
    return name.isEmpty() ? QCoreApplication::applicationName() : name;
}

} // namespace zuv
