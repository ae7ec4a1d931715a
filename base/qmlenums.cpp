/*
 * Registers each enumeration holder under zuv.enums 1.0 through one template, so module name and
 * version stand in a single place. registerTypes has to run before an engine loads a document that
 * relies on these registrations.
 */
#include "base/qmlenums.h"

#include "base/authstatus.h"
#include "base/channelstatus.h"
#include "base/chatmessagetype.h"
#include "base/contactstatus.h"
#include "base/foldertype.h"
#include "base/phonedevicestatus.h"
#include "base/popupdirectiontype.h"
#include "base/profiletype.h"
#include "base/siperror.h"
#include "base/sipregistrationstate.h"
#include "base/ticket.h"
#include "base/warninglevel.h"

#include <QQmlEngine>

namespace zuv {

namespace {

template <typename Holder>
void registerHolder(const char* name)
{
    // Holder must be a QObject class with its enum marked Q_ENUM, since QML finds the enumerators
    // through the meta-object.
    qmlRegisterUncreatableType<Holder>("zuv.enums", 1, 0, name, QString());
}

} // namespace

void qmlEnums::registerTypes()
{
    // The strings are the names QML documents write; renaming a class leaves them unchanged, while
    // changing a string breaks the documents that use it.
    registerHolder<FolderType>("FolderType");
    registerHolder<AuthStatus>("AuthStatus");
    registerHolder<ChannelStatus>("ChannelStatus");
    registerHolder<PhoneDeviceStatus>("PhoneDeviceStatus");
    registerHolder<ContactStatus>("ContactStatus");
    registerHolder<ProfileType>("ProfileType");
    registerHolder<WarningLevel>("WarningLevel");
    registerHolder<Ticket>("Ticket");
    registerHolder<ChatMessageType>("ChatMessageType");
    registerHolder<SipError>("SipError");
    registerHolder<SipRegistrationState>("SipRegistrationState");
    registerHolder<PopupDirectionType>("PopupDirectionType");
}

} // namespace zuv
