#pragma once

// The administrator's values (the system scope), for tests that point that
// scope at a folder of their own with QSettings::setPath.

#include <QSettings>
#include <QString>
#include <QVariant>

namespace systemScope {

// Sets the key, or removes it for an invalid value; false when not written.
inline bool setValue(const QString& key, const QVariant& value)
{
    QSettings system(QSettings::NativeFormat, QSettings::SystemScope, "Kestovar", "Ostrand");
    if (value.isValid())
        system.setValue(key, value);
    else
        system.remove(key);
    system.sync();
    return system.status() == QSettings::NoError;
}

} // namespace systemScope
