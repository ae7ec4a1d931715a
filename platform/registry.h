#pragma once

#include <QString>
#include <QVariant>

namespace zuv {

// The program's registry values. The user scope lives in the user's
// configuration (~/.config/Kestovar/Ostrand.conf); the system scope
// (/etc/xdg/Kestovar/Ostrand.conf) is set by the administrator and only read.
class registry
{
public:
    enum class scope { user, system };

    static QVariant value(scope where, const QString& key, const QVariant& defaultValue = {});
    static void setUserValue(const QString& key, const QVariant& value);
};

} // namespace zuv
