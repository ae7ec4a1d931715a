#pragma once

#include "backend/featureshell.h"

namespace zuv {

class application;

// The features' part of the main window as the program builds it: before
// the window is set (and after it is taken away) nothing is shown or
// opened, and the window reads as inactive.
class appFeatureShell final : public featureShell
{
public:
    void setWindow(application* window) { m_window = window; }

    void showNotification(const QString& id, const QString& type, int timeout, const QJsonObject& data) override;
    void removeNotification(const QString& id) override;
    void navigateTo(const QString& module, const QJsonObject& initData) override;
    bool isWindowActive() const override;
    QString currentModuleObjectName() const override;
    QString currentSubmoduleObjectName() const override;

private:
    application* m_window = nullptr;
};

} // namespace zuv
