#pragma once

#include "settings/user.h"

#include <QList>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QScreen;

namespace zuv {

// Keeps the main window's place from one sign-in to the next. While saving,
// every move, resize, change of screen or of visibility is stored in the
// local preference record (windowScreenId, windowGeometry,
// windowVisibility); restore() puts the window back on the stored screen,
// inside what that screen shows.
class windowPlacement : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(ZUVWindowPlacement)
    Q_PROPERTY(QWindow* window READ window WRITE setWindow NOTIFY windowChanged)
    // The local preference record the place is kept in; may be null.
    Q_PROPERTY(zuvPref::user* record READ record WRITE setRecord NOTIFY recordChanged)
    Q_PROPERTY(bool saving READ saving WRITE setSaving NOTIFY savingChanged)
    // The smallest size stored, and the smallest width restored outside the slim mode.
    Q_PROPERTY(QSize minimumSize READ minimumSize WRITE setMinimumSize NOTIFY minimumSizeChanged)

public:
    // A screen as the placement sees it.
    struct screenArea
    {
        QString id;
        QRect geometry;
        // The part windows may use (without panels and docks).
        QRect available;
    };

    // What the record holds.
    struct storedPlace
    {
        QString screenId;
        // An x or y of -1: no place stored.
        QRectF geometry;
        int visibility = QWindow::Windowed;
    };

    // Where restoring puts the window.
    struct plan
    {
        // Index of the screen the window goes to.
        int screen = -1;
        // Empty: the window keeps its geometry, or its visibility.
        std::optional<QRect> geometry;
        std::optional<QWindow::Visibility> visibility;
    };

    // Where the operator mode puts the window.
    struct operatorPlace
    {
        // What the screen leaves free, less the window's frame.
        QRect geometry;
        // Full HD, as far as the screen has room for it.
        QSize minimumSize;
    };

    explicit windowPlacement(QObject* parent = nullptr);

    QWindow* window() const { return m_window; }
    void setWindow(QWindow* window);
    zuvPref::user* record() const { return m_record; }
    void setRecord(zuvPref::user* record);
    bool saving() const { return m_saving; }
    void setSaving(bool saving);
    QSize minimumSize() const { return m_minimumSize; }
    void setMinimumSize(const QSize& size);

    // The screen's name, model, manufacturer and serial number, joined.
    static QString screenId(const QScreen* screen);
    // Where the stored place puts a window now on screens[current]; empty
    // when the stored screen is gone. Nothing more is restored when the
    // stored position lies off its screen. fixedWidth: the width of a mode
    // of fixed width, 0 for none.
    static std::optional<plan> planFor(const storedPlace& stored, const QList<screenArea>& screens, int current,
                                       int fixedWidth, const QSize& minimumSize);

    // The operator place of a window with this frame on a screen that
    // leaves available free.
    static operatorPlace operatorPlaceIn(const QRect& available, const QMargins& frame);

    // Gives the window its operator place on its screen now, so that all of
    // the operator layout is on screen also where the screen is smaller
    // than full HD.
    Q_INVOKABLE void fitOperatorMode();
    // Puts the window where the record says (see planFor).
    Q_INVOKABLE void restore(int fixedWidth);
    // Stores the window's place now, when saving.
    Q_INVOKABLE void save();
    // The id of a screen, as QML gives it (a screen or a screen's info).
    Q_INVOKABLE QString screenIdOf(QObject* screen) const;
    // Whether the stored position lies on the screen, edges included.
    Q_INVOKABLE bool storedPositionOn(QObject* screen) const;

Q_SIGNALS:
    void windowChanged();
    void recordChanged();
    void savingChanged();
    void minimumSizeChanged();

private:
    static QScreen* screenOf(QObject* screen);
    static bool positionOn(const QRectF& stored, const QRect& screen);
    static QRect clamped(QRect geometry, const QRect& available, const QSize& minimumSize);
    storedPlace stored() const;

    QPointer<QWindow> m_window;
    QPointer<zuvPref::user> m_record;
    bool m_saving = false;
    QSize m_minimumSize;
    QList<QMetaObject::Connection> m_windowConnections;
};

} // namespace zuv
