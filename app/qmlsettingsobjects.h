#pragma once

#include "settings/audio.h"
#include "settings/autom.h"
#include "settings/notifications.h"
#include "settings/shortcut.h"
#include "settings/updater.h"
#include "settings/user.h"

// qqml.h: Qt 6.4's QML_FOREIGN needs more than qqmlregistration.h declares.
#include <QtQml/qqml.h>

namespace zuv {

// The user's record and its sections, and the updater as types of the
// module zuv.objects (the store itself is the settings layer's singleton
// ZUVSettings). Views never create them.
struct qmlUserRecord
{
    Q_GADGET
    QML_FOREIGN(zuvPref::user)
    QML_NAMED_ELEMENT(ZUVUserRecord)
    QML_UNCREATABLE("")
};

struct qmlShortcut
{
    Q_GADGET
    QML_FOREIGN(zuvPref::shortcut)
    QML_NAMED_ELEMENT(ZUVShortcut)
    QML_UNCREATABLE("")
};

struct qmlAudioRecord
{
    Q_GADGET
    QML_FOREIGN(zuvPref::audio)
    QML_NAMED_ELEMENT(ZUVAudioRecord)
    QML_UNCREATABLE("")
};

struct qmlNotificationSwitches
{
    Q_GADGET
    QML_FOREIGN(zuvPref::notifications)
    QML_NAMED_ELEMENT(ZUVNotificationSwitches)
    QML_UNCREATABLE("")
};

// One call automation, as the automations editor and list show it.
struct qmlAutomation
{
    Q_GADGET
    QML_FOREIGN(zuvPref::autom)
    QML_NAMED_ELEMENT(ZUVAutomation)
    QML_UNCREATABLE("")
};

struct qmlUpdater
{
    Q_GADGET
    QML_FOREIGN(zuv::updater)
    QML_NAMED_ELEMENT(ZUVUpdater)
    QML_UNCREATABLE("")
};

} // namespace zuv
