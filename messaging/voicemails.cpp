#include "messaging/voicemails.h"

#include "base/timer.h"
#include "media/tone.h"
#include "messaging/messagingcontext.h"
#include "messaging/voicemail.h"

namespace zuv {

voicemails::voicemails(const messagingContext& context, websocket*, QObject* parent)
    : QObject(parent), m_context(context)
{
    setObjectName(QStringLiteral("voicemails"));
}

voicemails::~voicemails() = default;

void voicemails::setPersonalView(bool) {}
void voicemails::setSearchText(const QString&) {}
void voicemails::setSearchType(Ticket::Enum) {}
void voicemails::init() {}
void voicemails::requestNextRows() {}
void voicemails::requestPersonalVoicemailsRows() {}
void voicemails::requestCommonVoicemailsRows() {}
void voicemails::qmlRemoveVoicemail(voicemail*) {}
void voicemails::qmlRemoveAll() {}
void voicemails::playNotification() {}
void voicemails::updateModuleVisibility() {}
void voicemails::onNotificationUiEvent(const QString&, const QString&, const QJsonObject&) {}
void voicemails::onUnreadCount(const QJsonObject&) {}
void voicemails::onTicketUpdated(const QJsonObject&) {}
void voicemails::ticketCreatedEvent(const QJsonObject&) {}
void voicemails::voicemailEvent(const QJsonObject&) {}
void voicemails::reset(bool) {}

} // namespace zuv
