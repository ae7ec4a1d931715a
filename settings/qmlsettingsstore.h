#pragma once

#include "base/qmlinstance.h"
#include "settings/settings.h"

// qqml.h: Qt 6.4's QML_FOREIGN needs more than qqmlregistration.h declares.
#include <QtQml/qqml.h>

namespace zuv {

// The settings store as the singleton ZUVSettings: the instance handed to
// settings::setQmlInstance() before an engine first reads it, never owned by
// an engine; without one, ZUVSettings reads as null. Registered through this
// wrapper because QML would make a store of its own for a singleton class
// that can be made without arguments.
struct qmlSettingsStore
{
    Q_GADGET
    QML_FOREIGN(zuv::settings)
    QML_NAMED_ELEMENT(ZUVSettings)
    QML_SINGLETON

public:
    static zuv::settings* create(QQmlEngine*, QJSEngine*) { return qmlInstance<zuv::settings>::get(); }
};

} // namespace zuv
