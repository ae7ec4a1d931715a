#pragma once

#include <QScreen>

// qqml.h: Qt 6.4's QML_FOREIGN needs more than qqmlregistration.h declares.
#include <QtQml/qqml.h>

namespace zuv {

// A screen of the desktop as the type ZUVScreen of the module zuv.objects:
// notification windows are placed on the one they are given. Qt Quick
// itself gives the screen's class no name.
struct qmlScreen
{
    Q_GADGET
    QML_FOREIGN(QScreen)
    QML_NAMED_ELEMENT(ZUVScreen)
    QML_UNCREATABLE("")
};

} // namespace zuv
