/*
 * Makes the enum holder types readable from QML under the import zuv.enums 1.0. One helper
 * template does the registration, and registerTypes runs it for one holder after another.
 */
#include "app/base/qmlenums.h"

#include "app/base/authstatus.h"
#include "app/base/channelstatus.h"
#include "app/base/chatmessagetype.h"
#include "app/base/contactstatus.h"
#include "app/base/foldertype.h"
#include "app/base/phonedevicestatus.h"
#include "app/base/popupdirectiontype.h"
#include "app/base/profiletype.h"
#include "app/base/siperror.h"
#include "app/base/sipregistrationstate.h"
#include "app/base/ticket.h"
#include "app/base/warninglevel.h"

#include <QQmlEngine>

namespace zuv {

namespace {

template <typename Holder>
void registerHolder(const char* name)
{
    // Uncreatable means that QML can read the enum values through the type's name but cannot make
    // an object of it. The last argument is the message QML reports when it is tried.
    qmlRegisterUncreatableType<Holder>("zuv.enums", 1, 0, name, QString());
}

} // namespace

void qmlEnums::registerTypes()
{
    // The string is the name QML code writes, so changing one breaks its users without a C++
    // compile error.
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
