#include "app/taskbarnotifier.h"

#include "base/logger.h"

#include <QFile>
#include <QFont>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QPainter>
#include <QRawFont>
#include <QQuickWindow>

namespace zuv {

namespace {

constexpr int badgeSize = 32;
constexpr int alertMilliseconds = 6000;
constexpr uint largestShownCount = 99;
constexpr auto badgeFontFile = ":/ui/Fonts/Inter_24pt-Bold.ttf";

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
    painter.setPen(QColor(QStringLiteral("#FFFFFF")));
    // Unhinted: the desktop's hinting settings would move and thicken strokes.
    const QRawFont typeface(badgeFontData(), badgeSize / 2, QFont::PreferNoHinting);
    if (typeface.isValid()) {
        const QGlyphRun line = glyphRun(typeface, badgeText(value));
        const QRectF bounds = line.boundingRect();
        // Centred as text is in a box: the typeface's ascent and descent, not the digits' own height.
        painter.drawGlyphRun(QPointF((badgeSize - bounds.width()) / 2,
                                     (badgeSize + typeface.ascent() - typeface.descent()) / 2),
                             line);
    } else {
        QFont font;
        font.setPixelSize(badgeSize / 2);
        font.setWeight(QFont::Bold);
        painter.setFont(font);
        painter.drawText(QRect(0, 0, badgeSize, badgeSize), Qt::AlignCenter, badgeText(value));
    }
    painter.end();
    return canvas.copy();
}

QByteArray taskbarNotifier::badgeFontData()
{
    // The interface's own typeface, read from its file: a family name would
    // be left to the system's font matching, which draws another face (or
    // another build of Inter) on every desktop that maps the name elsewhere.
    static const QByteArray data = [] {
        QFile file{QString::fromLatin1(badgeFontFile)};
        if (file.open(QIODevice::ReadOnly))
            return file.readAll();
        logger::instance()->warning(QStringLiteral("class ") + QLatin1String(staticMetaObject.className()),
                                    QStringLiteral("badge typeface not loaded"), QLatin1String(badgeFontFile));
        return QByteArray();
    }();
    return data;
}

QGlyphRun taskbarNotifier::glyphRun(const QRawFont& typeface, const QString& text)
{
    const QList<quint32> glyphs = typeface.glyphIndexesForString(text);
    const QList<QPointF> advances = typeface.advancesForGlyphIndexes(glyphs, QRawFont::KernedAdvances);
    QList<QPointF> positions;
    QPointF pen;
    for (const QPointF& advance : advances) {
        positions.append(pen);
        pen += advance;
    }
    QGlyphRun line;
    line.setRawFont(typeface);
    line.setGlyphIndexes(glyphs);
    line.setPositions(positions);
    line.setBoundingRect(QRectF(0, -typeface.ascent(), pen.x(), typeface.ascent() + typeface.descent()));
    return line;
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
