#pragma once

#include <QObject>
#include <QString>

namespace zuv {

// Stateless helpers shared by native code and QML (as the ZUVUtility singleton).
class utility : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Machine-bound data folder (logs, crash data); created on every call.
    Q_INVOKABLE static QString localDir();
    // Roaming data folder; created on every call.
    Q_INVOKABLE static QString sharedDir();
    // Cache folder inside the roaming folder; created on every call.
    Q_INVOKABLE static QString cacheDir();
    // Installed assets beside the executable (ZUV_ASSETS_DIR overrides it).
    Q_INVOKABLE static QString assetsDir();
};

} // namespace zuv
