#include "messaging/voicemail.h"

#include "contacts/contact.h"

namespace zuv {

voicemail::voicemail(const messagingContext& context, const QString& mailboxId)
    : m_context(context), m_mailboxId(mailboxId)
{
}

voicemail::~voicemail() = default;

QString voicemail::remoteName() const { return {}; }
void voicemail::setDownloading(bool) {}
bool voicemail::unread() const { return false; }
bool voicemail::canReadCmsDepartment() const { return false; }
bool voicemail::canUpdateCmsDepartment() const { return false; }
bool voicemail::containsRemoteName() const { return false; }
QString voicemail::notificationText() const { return {}; }
void voicemail::setTicketState(Ticket::Enum) {}
std::pair<QString, QString> voicemail::splitCallerId(const QString&) { return {}; }
Ticket::Enum voicemail::ticketStateFromString(const QString&) { return Ticket::Unknown; }
QString voicemail::ticketStateToString(Ticket::Enum) { return {}; }
bool voicemail::parseFromJSON(const QJsonObject&) { return true; }
bool voicemail::parseTicket(const QJsonObject&) { return true; }
bool voicemail::update(QSharedPointer<listItem>) { return false; }
void voicemail::download(bool, const QUrl&) {}
void voicemail::download(bool autoplay) { download(autoplay, QUrl()); }
void voicemail::markAsRead() {}
void voicemail::requestDetails() {}
void voicemail::assignTicket(bool) {}
void voicemail::addTicketMessage(const QString&) {}
void voicemail::requestTicketDetails() {}
void voicemail::quickCloseRequest() {}

} // namespace zuv
