#include "chatsfixture.h"

#include "platformrecorder.h"
#include "tests/support/timescale.h"

#include "app/application.h"
#include "app/models.h"
#include "app/modules.h"
#include "backend/restapimanager.h"
#include "contacts/contact.h"
#include "contacts/contactsmodel.h"
#include "messaging/chat.h"
#include "messaging/chatmessage.h"
#include "messaging/chats.h"

#include <QHash>
#include <QJsonDocument>

// The program's messaging context with the fixture's REST layer; its
// notices and navigation go nowhere and its window is always active.
class chatsFixture::context final : public zuv::messagingContext
{
public:
    context(const zuv::messagingContext& program, zuv::restAPIManager* rest)
        : m_program(program)
        , m_rest(rest)
    {
    }

    zuv::restAPIManager* rest() const override { return m_rest; }
    zuv::timeSource* time() const override { return m_program.time(); }
    zuv::contactsModel* directory() const override { return m_program.directory(); }
    zuvPref::user* sharedPreferences() const override { return m_program.sharedPreferences(); }
    zuv::contact* ownUser() const override { return m_program.ownUser(); }
    zuv::list* chats() const override { return m_program.chats(); }
    zuv::listProxy* visibleChats() const override { return m_program.visibleChats(); }
    zuv::listItem* selectedChat() const override { return m_program.selectedChat(); }
    void setSelectedChat(const QSharedPointer<zuv::listItem>& chat) const override { m_program.setSelectedChat(chat); }
    QString searchText() const override { return m_program.searchText(); }
    void setUnreadChatMessagesCount(int count) const override { m_program.setUnreadChatMessagesCount(count); }
    zuv::list* voicemails() const override { return m_program.voicemails(); }
    zuv::listItem* selectedVoicemail() const override { return m_program.selectedVoicemail(); }
    void setSelectedVoicemail(const QSharedPointer<zuv::listItem>& item) const override { m_program.setSelectedVoicemail(item); }
    int unreadVoicemailsCount() const override { return m_program.unreadVoicemailsCount(); }
    void setUnreadVoicemailsCount(int count) const override { m_program.setUnreadVoicemailsCount(count); }
    zuv::list* recordings() const override { return m_program.recordings(); }
    int unreadRecordingsCount() const override { return m_program.unreadRecordingsCount(); }
    void setUnreadRecordingsCount(int count) const override { m_program.setUnreadRecordingsCount(count); }
    void fetchUnreadCounts() const override { m_program.fetchUnreadCounts(); }
    // The bits set for a department, else the program's.
    QHash<QString, int> departmentPermissions;
    int departmentPermission(const QString& id) const override
    {
        return departmentPermissions.value(id, m_program.departmentPermission(id));
    }
    QString cacheDir() const override { return m_program.cacheDir(); }
    zuv::list* transcriptions() const override { return m_program.transcriptions(); }
    zuv::listItem* selectedTranscription() const override { return m_program.selectedTranscription(); }
    void setSelectedTranscription(const QSharedPointer<zuv::listItem>& item) const override { m_program.setSelectedTranscription(item); }
    void clearCallHistoryTranscription(const QString& id) const override { m_program.clearCallHistoryTranscription(id); }
    zuv::list* smsMessages() const override { return m_program.smsMessages(); }
    zuv::list* outgoingNumbers() const override { return m_program.outgoingNumbers(); }
    zuv::list* messageTemplates() const override { return m_program.messageTemplates(); }
    zuv::list* callHistory() const override { return m_program.callHistory(); }
    int unreadMissedCallsCount() const override { return m_program.unreadMissedCallsCount(); }
    void setUnreadMissedCallsCount(int count) const override { m_program.setUnreadMissedCallsCount(count); }
    const zuv::callsContext* callsContext() const override { return m_program.callsContext(); }
    void dial(const QString& number) const override { m_program.dial(number); }
    void showNotification(const QString&, const QString&, int, const QJsonObject&) const override {}
    void removeNotification(const QString&) const override {}
    void navigateTo(const QString&, const QJsonObject&) const override {}
    bool isWindowActive() const override { return true; }
    QString currentModuleObjectName() const override { return {}; }
    QString currentSubmoduleObjectName() const override { return {}; }

private:
    const zuv::messagingContext& m_program;
    zuv::restAPIManager* m_rest;
};

chatsFixture::chatsFixture(zuv::application& app, QObject* parent)
    : QObject(parent)
    , m_app(app)
{
}

// The rooms go before the context they hold.
chatsFixture::~chatsFixture()
{
    if (m_context)
        clear();
}

void chatsFixture::start()
{
    if (m_context)
        return;
    m_platform = std::make_unique<platformRecorder>();
    connect(m_platform.get(), &platformRecorder::requestsChanged, this, &chatsFixture::requestsChanged);
    // Requests build their addresses on the deployment's API address.
    qputenv("ZUV_API_URL", m_platform->url().toString().toUtf8());
    m_rest = std::make_unique<zuv::restAPIManager>();
    m_context = std::make_unique<context>(m_app.modules()->messagingContext(), m_rest.get());
    m_manager = std::make_unique<zuv::chats>(*m_context, nullptr);
}

QObject* chatsFixture::manager()
{
    start();
    return m_manager.get();
}

const zuv::messagingContext& chatsFixture::messagingContext()
{
    start();
    return *m_context;
}

QObject* chatsFixture::addRoom(const QJsonObject& record)
{
    start();
    auto room = QSharedPointer<zuv::chat>::create(*m_context);
    room->parseFromJSON(record);
    m_app.models()->chats()->append(room);
    m_app.models()->visibleChats()->invalidate();
    return room.data();
}

int chatsFixture::scaledMs(int ms) const
{
    return ::scaledMs(ms);
}

QObject* chatsFixture::addMessage(QObject* item, const QJsonObject& record)
{
    auto* room = qobject_cast<zuv::chat*>(item);
    if (!room || !m_context)
        return nullptr;
    auto message = QSharedPointer<zuv::chatMessage>::create(*m_context);
    message->parseFromJSON(record);
    room->messages()->append(message);
    return message.data();
}

void chatsFixture::setAllRowsCount(QObject* item, int count)
{
    if (auto* room = qobject_cast<zuv::chat*>(item))
        room->setAllRowsCount(count);
}

void chatsFixture::setWrittingContact(QObject* item, const QString& listId)
{
    if (auto* room = qobject_cast<zuv::chat*>(item))
        room->setWrittingContact(m_app.models()->contactsModel()->contactById(listId).objectCast<zuv::contact>());
}

void chatsFixture::setDepartmentPermission(const QString& departmentId, int bits)
{
    start();
    m_context->departmentPermissions.insert(departmentId, bits);
}

void chatsFixture::clear()
{
    if (m_context)
        m_context->departmentPermissions.clear();
    m_app.models()->writeSelectedChat(nullptr);
    m_app.models()->chats()->clear();
    clearRequests();
}

QStringList chatsFixture::requests() const
{
    return m_platform ? m_platform->requests() : QStringList();
}

void chatsFixture::clearRequests()
{
    if (m_platform)
        m_platform->clear();
}

void chatsFixture::abortRequests()
{
    m_rest->abortAll();
}

void chatsFixture::setReply(const QString& verbAndPath, int status, const QJsonObject& json)
{
    start();
    m_platform->setReply(verbAndPath, status, QJsonDocument(json).toJson(QJsonDocument::Compact));
}
