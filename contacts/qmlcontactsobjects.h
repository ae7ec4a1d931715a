#pragma once

#include "contacts/avatar.h"
#include "contacts/avatartone.h"
#include "contacts/calendar.h"
#include "contacts/color.h"
#include "contacts/contact.h"
#include "contacts/contactcreator.h"
#include "contacts/contacts.h"
#include "contacts/dayschedules.h"
#include "contacts/endtimechoices.h"
#include "contacts/field.h"
#include "contacts/icon.h"
#include "contacts/profile.h"
#include "contacts/schedule.h"
#include "contacts/userdetails.h"

// qqml.h: Qt 6.4's QML_FOREIGN needs more than qqmlregistration.h declares.
#include <QtQml/qqml.h>

namespace zuv {

// The directory's entries and the items that views read of them (pictures,
// fields, colours, presence profiles, planned-presence entries and day
// cells), as types of the module zuv.contacts. Views never create them.
struct qmlAvatar
{
    Q_GADGET
    QML_FOREIGN(zuv::avatar)
    QML_NAMED_ELEMENT(ZUVAvatar)
    QML_UNCREATABLE("")
};

struct qmlCalendar
{
    Q_GADGET
    QML_FOREIGN(zuv::calendar)
    QML_NAMED_ELEMENT(ZUVCalendar)
    QML_UNCREATABLE("")
};

struct qmlColor
{
    Q_GADGET
    QML_FOREIGN(zuv::color)
    QML_NAMED_ELEMENT(ZUVColor)
    QML_UNCREATABLE("")
};

struct qmlContact
{
    Q_GADGET
    QML_FOREIGN(zuv::contact)
    QML_NAMED_ELEMENT(ZUVContact)
    QML_UNCREATABLE("")
};

struct qmlDaySchedules
{
    Q_GADGET
    QML_FOREIGN(zuv::daySchedules)
    QML_NAMED_ELEMENT(ZUVDaySchedules)
    QML_UNCREATABLE("")
};

struct qmlField
{
    Q_GADGET
    QML_FOREIGN(zuv::field)
    QML_NAMED_ELEMENT(ZUVField)
    QML_UNCREATABLE("")
};

struct qmlIcon
{
    Q_GADGET
    QML_FOREIGN(zuv::icon)
    QML_NAMED_ELEMENT(ZUVIcon)
    QML_UNCREATABLE("")
};

struct qmlProfile
{
    Q_GADGET
    QML_FOREIGN(zuv::profile)
    QML_NAMED_ELEMENT(ZUVProfile)
    QML_UNCREATABLE("")
};

struct qmlSchedule
{
    Q_GADGET
    QML_FOREIGN(zuv::schedule)
    QML_NAMED_ELEMENT(ZUVSchedule)
    QML_UNCREATABLE("")
};

// The directory manager, which QML reaches as ZUVDirectory.contactsManager.
struct qmlContacts
{
    Q_GADGET
    QML_FOREIGN(zuv::contacts)
    QML_NAMED_ELEMENT(ZUVContacts)
    QML_UNCREATABLE("")
};

// The user-details editor, which QML reaches as
// ZUVDirectory.userDetailsManager; its upload failures as
// ZUVUserDetails.TooLarge and so on.
struct qmlUserDetails
{
    Q_GADGET
    QML_FOREIGN(zuv::userDetails)
    QML_NAMED_ELEMENT(ZUVUserDetails)
    QML_UNCREATABLE("")
};

// The editor behind the contact form, which QML reaches as
// ZUVDirectory.contactCreatorManager.
struct qmlContactCreator
{
    Q_GADGET
    QML_FOREIGN(zuv::contactCreator)
    QML_NAMED_ELEMENT(ZUVContactCreator)
    QML_UNCREATABLE("")
};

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
