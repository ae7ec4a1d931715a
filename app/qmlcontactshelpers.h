#pragma once

#include "contacts/avatartone.h"
#include "contacts/endtimechoices.h"

// qqml.h: Qt 6.4's QML_FOREIGN needs more than qqmlregistration.h declares.
#include <QtQml/qqml.h>

namespace zuv {

// The initials and tones of pictures as QML's singleton ZUVAvatarTone.
struct qmlAvatarTone
{
    Q_GADGET
    QML_FOREIGN(zuv::avatarTone)
    QML_NAMED_ELEMENT(ZUVAvatarTone)
    QML_SINGLETON
};

// The end times offered for a profile as QML's singleton ZUVEndTimeChoices.
struct qmlEndTimeChoices
{
    Q_GADGET
    QML_FOREIGN(zuv::endTimeChoices)
    QML_NAMED_ELEMENT(ZUVEndTimeChoices)
    QML_SINGLETON
};

} // namespace zuv
