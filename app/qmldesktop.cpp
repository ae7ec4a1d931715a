/*
 * Forwards the primary screen and its change signal; the signal drops its screen argument, so QML
 * reads the property again.
 */
#include "app/qmldesktop.h"

#include <QGuiApplication>

namespace zuv {

qmlDesktop::qmlDesktop(QObject* parent) : QObject(parent)
{
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &qmlDesktop::primaryScreenChanged);
}

QScreen* qmlDesktop::primaryScreen() const
{
    return QGuiApplication::primaryScreen();
}

} // namespace zuv
