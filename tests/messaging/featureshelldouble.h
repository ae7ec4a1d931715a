#pragma once

#include "backend/featureshell.h"
#include "tests/support/shownnotification.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// The window's part as a test hands it in: a record of the notifications
// and navigation asked for, and the window's state as the test sets it.
class featureShellDouble final : public zuv::featureShell
{
public:
    using notification = shownNotification;
    struct navigation
    {
        QString module;
        QJsonObject initData;
    };

    QList<notification> shown;
    QStringList removed;
    QList<navigation> navigations;
    bool windowActive = true;
    QString currentModule;
    QString currentSubmodule;

    void showNotification(const QString& id, const QString& type, int timeout, const QJsonObject& data) override
    {
        shown.append({id, type, timeout, data});
    }
    void removeNotification(const QString& id) override { removed.append(id); }
    void navigateTo(const QString& module, const QJsonObject& initData) override
    {
        navigations.append({module, initData});
    }
    bool isWindowActive() const override { return windowActive; }
    QString currentModuleObjectName() const override { return currentModule; }
    QString currentSubmoduleObjectName() const override { return currentSubmodule; }
};
