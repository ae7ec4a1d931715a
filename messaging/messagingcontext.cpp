#include "messaging/messagingcontext.h"

#include "base/timesource.h"

namespace zuv {

namespace {

class noMessagingContext final : public messagingContext
{
public:
    restAPIManager* rest() const override { return nullptr; }
    timeSource* time() const override { return timeSource::system(); }
    contactsModel* directory() const override { return nullptr; }
    zuvPref::user* sharedPreferences() const override { return nullptr; }
    contact* ownUser() const override { return nullptr; }
    list* chats() const override { return nullptr; }
    listProxy* visibleChats() const override { return nullptr; }
    listItem* selectedChat() const override { return nullptr; }
    void setSelectedChat(const QSharedPointer<listItem>&) const override {}
    QString searchText() const override { return {}; }
    void setUnreadChatMessagesCount(int) const override {}
    list* voicemails() const override { return nullptr; }
    listItem* selectedVoicemail() const override { return nullptr; }
    void setSelectedVoicemail(const QSharedPointer<listItem>&) const override {}
    int unreadVoicemailsCount() const override { return 0; }
    void setUnreadVoicemailsCount(int) const override {}
    list* recordings() const override { return nullptr; }
    int unreadRecordingsCount() const override { return 0; }
    void setUnreadRecordingsCount(int) const override {}
    void fetchUnreadCounts() const override {}
    int departmentPermission(const QString&) const override { return 0; }
    QString cacheDir() const override { return {}; }
    list* transcriptions() const override { return nullptr; }
    listItem* selectedTranscription() const override { return nullptr; }
    void setSelectedTranscription(const QSharedPointer<listItem>&) const override {}
    void clearCallHistoryTranscription(const QString&) const override {}
    list* smsMessages() const override { return nullptr; }
    list* outgoingNumbers() const override { return nullptr; }
    list* messageTemplates() const override { return nullptr; }
    list* callHistory() const override { return nullptr; }
    int unreadMissedCallsCount() const override { return 0; }
    void setUnreadMissedCallsCount(int) const override {}
    const zuv::callsContext* callsContext() const override { return nullptr; }
    void dial(const QString&) const override {}
    void showNotification(const QString&, const QString&, int, const QJsonObject&) const override {}
    void removeNotification(const QString&) const override {}
    void navigateTo(const QString&, const QJsonObject&) const override {}
    bool isWindowActive() const override { return false; }
    QString currentModuleObjectName() const override { return {}; }
    QString currentSubmoduleObjectName() const override { return {}; }
};

} // namespace

const messagingContext& messagingContext::none()
{
    static const noMessagingContext context;
    return context;
}

} // namespace zuv
