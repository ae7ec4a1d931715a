#pragma once

#include "base/timesource.h"

#include <QJsonObject>
#include <QString>

#include <functional>

namespace zuvPref {
class user;
} // namespace zuvPref

namespace zuv {

class featureShell;
class permissions;
class restAPIManager;
class secretStore;
class services;
class websocket;

// The shared services a feature builds its managers from, handed in by
// value. Every pointer may be null, which reads as "none": no request is
// sent, no event arrives, nothing is shown, no preference or permission is
// found. What a pointer names must outlive the feature.
//
//     featureServices shared = featureServices::of(core, &shell);
//     shared.rest = &testRest;       // a test swaps what it needs
struct featureServices
{
    // The selected account's shared preferences; null while none is selected.
    using preferencesSource = std::function<zuvPref::user*()>;
    // The own user's permission bits for a case-management department
    // (1 create, 2 read, 4 update, 8 delete); 0 without an entry.
    using departmentPermissionSource = std::function<int(const QString& departmentId)>;

    zuv::restAPIManager* rest = nullptr;
    // The platform's event channel.
    zuv::websocket* events = nullptr;
    // Never null.
    zuv::timeSource* time = zuv::timeSource::system();
    preferencesSource sharedPreferences;
    // The selected account's machine-bound preferences; null while none is
    // selected.
    preferencesSource localPreferences;
    // The signed-in user's permission bits.
    zuv::permissions* acl = nullptr;
    departmentPermissionSource departmentPermission;
    // The window above the features: notifications, navigation, focus.
    zuv::featureShell* shell = nullptr;
    // Where downloaded audio and attachments are kept.
    QString cacheDir;
    // The credential store for a feature's own secrets; null: none kept.
    zuv::secretStore* secrets = nullptr;

    // The program's services: its REST layer, event channel, settings and
    // permissions, the system clock and the user's cache folder.
    static featureServices of(zuv::services& core, zuv::featureShell* shell);

    // The shell's notifications, navigation and focus; without a shell
    // nothing is shown or opened and the window reads as inactive.
    void showNotification(const QString& id, const QString& type, int timeout, const QJsonObject& data) const;
    void removeNotification(const QString& id) const;
    void navigateTo(const QString& module, const QJsonObject& initData) const;
    bool isWindowActive() const;
};

} // namespace zuv
