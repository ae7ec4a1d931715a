#pragma once

#include "messaging/messagingcontext.h"

namespace zuv {

class application;
class calls;
class callsContext;
class models;
class services;

// The messaging layer's context as the program builds it: the services
// below, the model hub's room list and selection and, once set, the main
// window.
class appMessagingContext final : public messagingContext
{
public:
    // core, hub, the calls layer's context and its manager must outlive the context.
    appMessagingContext(services& core, models& hub, const zuv::callsContext& callsLayer, zuv::calls& dialler);

    // The main window's part (notifications, navigation, active state);
    // without it none is shown and nothing is opened.
    void setWindow(application* window) { m_window = window; }

    restAPIManager* rest() const override;
    timeSource* time() const override;
    contactsModel* directory() const override;
    zuvPref::user* sharedPreferences() const override;
    contact* ownUser() const override;
    list* chats() const override;
    listProxy* visibleChats() const override;
    listItem* selectedChat() const override;
    void setSelectedChat(const QSharedPointer<listItem>& chat) const override;
    QString searchText() const override;
    void setUnreadChatMessagesCount(int count) const override;
    list* voicemails() const override;
    listItem* selectedVoicemail() const override;
    void setSelectedVoicemail(const QSharedPointer<listItem>& voicemail) const override;
    int unreadVoicemailsCount() const override;
    void setUnreadVoicemailsCount(int count) const override;
    list* recordings() const override;
    int unreadRecordingsCount() const override;
    void setUnreadRecordingsCount(int count) const override;
    void fetchUnreadCounts() const override;
    int departmentPermission(const QString& departmentId) const override;
    QString cacheDir() const override;
    list* transcriptions() const override;
    listItem* selectedTranscription() const override;
    void setSelectedTranscription(const QSharedPointer<listItem>& transcription) const override;
    void clearCallHistoryTranscription(const QString& transcriptionId) const override;
    list* smsMessages() const override;
    list* outgoingNumbers() const override;
    list* messageTemplates() const override;
    list* callHistory() const override;
    int unreadMissedCallsCount() const override;
    void setUnreadMissedCallsCount(int count) const override;
    const zuv::callsContext* callsContext() const override;
    void dial(const QString& number) const override;
    void showNotification(const QString& id, const QString& type, int timeout,
                          const QJsonObject& data) const override;
    void removeNotification(const QString& id) const override;
    void navigateTo(const QString& module, const QJsonObject& initData) const override;
    bool isWindowActive() const override;
    QString currentModuleObjectName() const override;
    QString currentSubmoduleObjectName() const override;

private:
    services& m_core;
    models& m_hub;
    const zuv::callsContext& m_callsLayer;
    zuv::calls& m_dialler;
    application* m_window = nullptr;
};

} // namespace zuv
