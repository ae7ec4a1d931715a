#include "contactcentre/webchatsession.h"

#include "contacts/contact.h"

namespace zuv {

webchatSession::webchatSession(const contactCentreContext& context)
    : m_context(context)
{
}

webchatSession::~webchatSession() = default;

void webchatSession::setMessageText(const QString&) {}
void webchatSession::setIsTyping(bool) {}
void webchatSession::setIsReserved(bool) {}
void webchatSession::setIsReserveRequested(bool) {}
void webchatSession::setChannelName(const QString&) {}
void webchatSession::setTabColor(const QString&) {}
void webchatSession::setRemoteIsTyping(bool) {}
int webchatSession::unreadMessageCount() const { return 0; }
void webchatSession::setUnreadMessageCount(int) {}
void webchatSession::setDefaultInputState(QSharedPointer<QString>) {}
bool webchatSession::parseFromJSON(const QJsonObject&) { return false; }
bool webchatSession::update(QSharedPointer<zuv::listItem>) { return false; }
void webchatSession::addMessage(const QSharedPointer<zuv::webchatMessage>&) {}
void webchatSession::setAssignedAgentId(const QString&) {}
void webchatSession::clearAssignedAgent(const QString&) {}
void webchatSession::end(const QDateTime&, const QString&, const QString&) {}
void webchatSession::markOwnMessagesDeliveredUpTo(const QSharedPointer<zuv::webchatMessage>&) {}
void webchatSession::markVisitorMessagesDeliveredUpTo(const QSharedPointer<zuv::webchatMessage>&) {}
void webchatSession::onMessageEditingChanged(const QSharedPointer<zuv::webchatMessage>&, bool) {}
bool webchatSession::isAssignedToMe() const { return false; }
bool webchatSession::iAmMemberOfQueue() const { return false; }
void webchatSession::fetchMessages() {}
void webchatSession::sendMessage(const QString&) {}
void webchatSession::setStatus(const QString&) {}
void webchatSession::reserve() {}
void webchatSession::unreserve() {}
void webchatSession::terminate() {}
void webchatSession::updateDeliveredStatusForLatestReceivedMessage() {}
bool webchatSession::isOldestMessage(const QString&) const { return false; }
void webchatSession::onIsSelectedChanged(bool) {}
void webchatSession::onIsExpandedChanged(bool) {}

} // namespace zuv
