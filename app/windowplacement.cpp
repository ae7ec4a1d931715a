#include "app/windowplacement.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace zuv {

windowPlacement::windowPlacement(QObject* parent)
    : QObject(parent)
{
}

void windowPlacement::setWindow(QWindow* window)
{
    if (m_window == window)
        return;
    for (const QMetaObject::Connection& connection : std::as_const(m_windowConnections))
        disconnect(connection);
    m_windowConnections.clear();
    m_window = window;
    if (window) {
        for (const auto changed :
             {&QWindow::xChanged, &QWindow::yChanged, &QWindow::widthChanged, &QWindow::heightChanged})
            m_windowConnections << connect(window, changed, this, &windowPlacement::save);
        m_windowConnections << connect(window, &QWindow::screenChanged, this, &windowPlacement::save);
        m_windowConnections << connect(window, &QWindow::visibilityChanged, this, &windowPlacement::save);
    }
    Q_EMIT windowChanged();
}

void windowPlacement::setRecord(zuvPref::user* record)
{
    if (m_record == record)
        return;
    m_record = record;
    Q_EMIT recordChanged();
}

void windowPlacement::setSaving(bool saving)
{
    if (m_saving == saving)
        return;
    m_saving = saving;
    Q_EMIT savingChanged();
}

void windowPlacement::setMinimumSize(const QSize& size)
{
    if (m_minimumSize == size)
        return;
    m_minimumSize = size;
    Q_EMIT minimumSizeChanged();
}

QString windowPlacement::screenId(const QScreen* screen)
{
    if (!screen)
        return QString();
    return screen->name() + screen->model() + screen->manufacturer() + screen->serialNumber();
}

// Edges included: a window at the screen's right or bottom edge still counts as on it.
bool windowPlacement::positionOn(const QRectF& stored, const QRect& screen)
{
    return stored.x() >= screen.x() && stored.x() <= screen.x() + screen.width() && stored.y() >= screen.y()
           && stored.y() <= screen.y() + screen.height();
}

// A stored place can reach past what the screen shows now (a lower
// resolution, a panel that moved): the window shrinks to fit, down to its
// smallest size, and moves in so its title bar stays reachable.
QRect windowPlacement::clamped(QRect geometry, const QRect& available, const QSize& minimumSize)
{
    geometry.setWidth(std::max(std::min(geometry.width(), available.width()), minimumSize.width()));
    geometry.setHeight(std::max(std::min(geometry.height(), available.height()), minimumSize.height()));
    const int x =
        std::max(available.x(), std::min(geometry.x(), available.x() + available.width() - geometry.width()));
    const int y =
        std::max(available.y(), std::min(geometry.y(), available.y() + available.height() - geometry.height()));
    geometry.moveTo(x, y);
    return geometry;
}

std::optional<windowPlacement::plan> windowPlacement::planFor(const storedPlace& stored,
                                                              const QList<screenArea>& screens, int current,
                                                              int fixedWidth, const QSize& minimumSize)
{
    plan result;
    result.screen = current;
    if (!stored.screenId.isEmpty()) {
        const auto found = std::find_if(screens.cbegin(), screens.cend(),
                                        [&stored](const screenArea& screen) { return screen.id == stored.screenId; });
        if (found == screens.cend())
            return std::nullopt;
        result.screen = int(found - screens.cbegin());
    }
    if (result.screen < 0 || result.screen >= screens.size())
        return result;
    const screenArea& screen = screens.at(result.screen);
    if (!positionOn(stored.geometry, screen.geometry))
        return result;
    if (stored.geometry.x() != -1 && stored.geometry.y() != -1) {
        // The stored width is never below the expanded minimum: a mode of fixed width takes its own.
        const QSize smallest(fixedWidth > 0 ? fixedWidth : minimumSize.width(), minimumSize.height());
        QRect geometry = stored.geometry.toRect();
        if (fixedWidth > 0)
            geometry.setWidth(fixedWidth);
        result.geometry = clamped(geometry, screen.available, smallest);
    }
    // A minimised or hidden window could not be found again; an unknown value is no state at all.
    const bool shown = stored.visibility == QWindow::AutomaticVisibility || stored.visibility == QWindow::Windowed
                       || stored.visibility == QWindow::Maximized || stored.visibility == QWindow::FullScreen;
    result.visibility = shown ? QWindow::Visibility(stored.visibility) : QWindow::Windowed;
    return result;
}

windowPlacement::storedPlace windowPlacement::stored() const
{
    return {m_record->windowScreenId(), m_record->windowGeometry(), m_record->windowVisibility()};
}

windowPlacement::operatorPlace windowPlacement::operatorPlaceIn(const QRect& available, const QMargins& frame)
{
    static constexpr QSize fullHd(1920, 1080);
    const QRect geometry = available.marginsRemoved(frame);
    return {geometry, fullHd.boundedTo(geometry.size())};
}

void windowPlacement::fitOperatorMode()
{
    if (!m_window || !m_window->screen())
        return;
    const operatorPlace place = operatorPlaceIn(m_window->screen()->availableGeometry(), m_window->frameMargins());
    m_window->setMinimumSize(place.minimumSize);
    m_window->setGeometry(place.geometry);
}

void windowPlacement::restore(int fixedWidth)
{
    if (!m_window || !m_record)
        return;
    const QList<QScreen*> screens = QGuiApplication::screens();
    QList<screenArea> areas;
    for (const QScreen* screen : screens)
        areas.append({screenId(screen), screen->geometry(), screen->availableGeometry()});
    const std::optional<plan> place =
        planFor(stored(), areas, int(screens.indexOf(m_window->screen())), fixedWidth, m_minimumSize);
    if (!place)
        return;
    if (place->screen >= 0)
        m_window->setScreen(screens.at(place->screen));
    if (place->geometry)
        m_window->setGeometry(*place->geometry);
    if (place->visibility)
        m_window->setVisibility(*place->visibility);
}

void windowPlacement::save()
{
    if (!m_saving || !m_window || !m_record)
        return;
    m_record->setWindowScreenId(screenId(m_window->screen()));
    m_record->setWindowVisibility(m_window->visibility());
    m_record->setWindowGeometry(QRectF(m_window->x(), m_window->y(),
                                       std::max(m_window->width(), m_minimumSize.width()),
                                       std::max(m_window->height(), m_minimumSize.height())));
}

// QML hands a window's screen over as Qt Quick's screen info, a class that
// Qt keeps private and shows only through its QML properties: its "name"
// finds the screen.
QScreen* windowPlacement::screenOf(QObject* screen)
{
    if (auto* direct = qobject_cast<QScreen*>(screen))
        return direct;
    if (!screen)
        return nullptr;
    const QString name = screen->property("name").toString();
    const QList<QScreen*> screens = QGuiApplication::screens();
    const auto found = std::find_if(screens.cbegin(), screens.cend(),
                                    [&name](const QScreen* candidate) { return candidate->name() == name; });
    return found == screens.cend() ? nullptr : *found;
}

QString windowPlacement::screenIdOf(QObject* screen) const
{
    return screenId(screenOf(screen));
}

bool windowPlacement::storedPositionOn(QObject* screen) const
{
    const QScreen* found = screenOf(screen);
    return found && m_record && positionOn(m_record->windowGeometry(), found->geometry());
}

} // namespace zuv
