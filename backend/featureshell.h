#pragma once

#include <QJsonObject>
#include <QString>

namespace zuv {

// What a feature reaches in the program's window, which lives above every
// feature: desktop notifications, navigation to a module, and whether and
// where the user is looking. The composition root implements it; a feature
// without one shows and opens nothing and reads the window as inactive.
class featureShell
{
public:
    virtual ~featureShell() = default;

    virtual void showNotification(const QString& id, const QString& type, int timeout, const QJsonObject& data) = 0;
    virtual void removeNotification(const QString& id) = 0;
    virtual void navigateTo(const QString& module, const QJsonObject& initData) = 0;
    // Whether the main window has the focus; false without a window.
    virtual bool isWindowActive() const = 0;
    // The main window's current module and submodule object names; empty
    // without a window.
    virtual QString currentModuleObjectName() const = 0;
    virtual QString currentSubmoduleObjectName() const = 0;
};

} // namespace zuv
