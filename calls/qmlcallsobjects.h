#pragma once

#include "calls/call.h"
#include "calls/callendnotices.h"
#include "calls/callcontact.h"
#include "calls/callhistory.h"
#include "calls/calltravel.h"
#include "calls/channel.h"
#include "calls/dialtarget.h"
#include "calls/directoryentry.h"
#include "calls/outgoingnumber.h"
#include "calls/phonedevice.h"

// qqml.h: Qt 6.4's QML_FOREIGN needs more than qqmlregistration.h declares.
#include <QtQml/qqml.h>

namespace zuv {

// The call and the items it holds, and the caller ids and
// phone devices the menu offers, as types of the module zuv.calls. Views
// never create them.
struct qmlCallEndNotices
{
    Q_GADGET
    QML_FOREIGN(zuv::callEndNotices)
    QML_NAMED_ELEMENT(ZUVCallEndNotices)
    QML_UNCREATABLE("")
};

struct qmlCall
{
    Q_GADGET
    QML_FOREIGN(zuv::call)
    QML_NAMED_ELEMENT(ZUVCall)
    QML_UNCREATABLE("")
};

struct qmlCallContact
{
    Q_GADGET
    QML_FOREIGN(zuv::callContact)
    QML_NAMED_ELEMENT(ZUVCallContact)
    QML_UNCREATABLE("")
};

struct qmlChannel
{
    Q_GADGET
    QML_FOREIGN(zuv::channel)
    QML_NAMED_ELEMENT(ZUVChannel)
    QML_UNCREATABLE("")
};

struct qmlCallTravelStep
{
    Q_GADGET
    QML_FOREIGN(zuv::callTravel)
    QML_NAMED_ELEMENT(ZUVCallTravelStep)
    QML_UNCREATABLE("")
};

struct qmlCallHistoryEntry
{
    Q_GADGET
    QML_FOREIGN(zuv::callHistory)
    QML_NAMED_ELEMENT(ZUVCallHistoryEntry)
    QML_UNCREATABLE("")
};

struct qmlOutgoingNumber
{
    Q_GADGET
    QML_FOREIGN(zuv::outgoingNumber)
    QML_NAMED_ELEMENT(ZUVOutgoingNumber)
    QML_UNCREATABLE("")
};

struct qmlPhoneDevice
{
    Q_GADGET
    QML_FOREIGN(zuv::phoneDevice)
    QML_NAMED_ELEMENT(ZUVPhoneDevice)
    QML_UNCREATABLE("")
};

// What the calls read of a directory entry, the base of the directory's
// ZUVContact, described here with the layer that declares it.
struct qmlDirectoryEntry
{
    Q_GADGET
    QML_FOREIGN(zuv::directoryEntry)
    QML_ANONYMOUS
};

// The numbers a call or transfer dials as QML's singleton ZUVDialTarget.
struct qmlDialTarget
{
    Q_GADGET
    QML_FOREIGN(zuv::dialTarget)
    QML_NAMED_ELEMENT(ZUVDialTarget)
    QML_SINGLETON
};

} // namespace zuv
