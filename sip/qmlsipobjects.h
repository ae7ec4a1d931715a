#pragma once

#include "sip/audiopreferences.h"
#include "sip/headsetsmanager.h"
#include "sip/presenceentry.h"
#include "sip/sip.h"

// qqml.h: Qt 6.4's QML_FOREIGN needs more than qqmlregistration.h declares.
#include <QtQml/qqml.h>

namespace zuv {

// The softphone, its audio preferences and the headsets as types of the
// module zuv.sip. Views never create them.
struct qmlSip
{
    Q_GADGET
    QML_FOREIGN(zuv::sip)
    QML_NAMED_ELEMENT(ZUVSip)
    QML_UNCREATABLE("")
};

struct qmlAudioPreferences
{
    Q_GADGET
    QML_FOREIGN(zuv::audioPreferences)
    QML_NAMED_ELEMENT(ZUVAudioPreferences)
    QML_UNCREATABLE("")
};

struct qmlHeadsetsManager
{
    Q_GADGET
    QML_FOREIGN(zuv::headsetsManager)
    QML_NAMED_ELEMENT(ZUVHeadsetsManager)
    QML_UNCREATABLE("")
};

// The presence the softphone reads of the own user, which ZUVSip's
// ownUserChanged carries, described here with the layer that declares it.
struct qmlPresenceEntry
{
    Q_GADGET
    QML_FOREIGN(zuv::presenceEntry)
    QML_ANONYMOUS
};

} // namespace zuv
