/*
 * Answers the messaging layer's requests by passing them to whoever holds the state: session
 * services to the core, lists, selections and unread counts to the model hub, dialling to the
 * calls manager, notifications and navigation to the main window. It keeps no copy of that state,
 * so a getter reflects its holder at the moment of the call. The window alone may be absent: until
 * setWindow() supplies one, requests to it are dropped and questions about it get inactive or
 * empty answers.
 */
#include "app/appmessagingcontext.h"

#include "app/application.h"
#include "app/models.h"
#include "backend/permissions.h"
#include "backend/services.h"
#include "base/timesource.h"
#include "base/utility.h"
#include "calls/callhistory.h"
#include "calls/calls.h"
#include "contacts/contact.h"
#include "settings/settings.h"

namespace zuv {

// Only binds the references and calls nothing on them, so the lists and the selection may still be
// empty at this point.
appMessagingContext::appMessagingContext(services& core, models& hub, const zuv::callsContext& callsLayer,
                                         zuv::calls& dialler)
    : m_core(core)
    , m_hub(hub)
    , m_callsLayer(callsLayer)
    , m_dialler(dialler)
{
}

restAPIManager* appMessagingContext::rest() const
{
    return m_core.restAPIManager();
}

timeSource* appMessagingContext::time() const
{
    return timeSource::system();
}

contactsModel* appMessagingContext::directory() const
{
    return m_hub.contactsModel();
}

zuvPref::user* appMessagingContext::sharedPreferences() const
{
    // Looked up on every call; a caller that stores the pointer would not notice a later change of
    // the selected record.
    return m_core.settings()->selectedSharedRecord();
}

contact* appMessagingContext::ownUser() const
{
    // The cast gives nullptr when the hub has no own user or holds an item of another class, so
    // callers have to test the result.
    return qobject_cast<contact*>(m_hub.ownUser());
}

list* appMessagingContext::chats() const
{
    return m_hub.chats();
}

listProxy* appMessagingContext::visibleChats() const
{
    return m_hub.visibleChats();
}

listItem* appMessagingContext::selectedChat() const
{
    return m_hub.selectedChat();
}

// Const although the hub changes: m_hub is a reference, and the constness of the context does not
// extend to the object behind it. The other setters rely on the same rule.
void appMessagingContext::setSelectedChat(const QSharedPointer<listItem>& chat) const
{
    m_hub.setSelectedChat(chat);
}

QString appMessagingContext::searchText() const
{
    return m_hub.searchText();
}

void appMessagingContext::setUnreadChatMessagesCount(int count) const
{
    m_hub.setUnreadChatMessagesCount(count);
}

list* appMessagingContext::voicemails() const
{
    return m_hub.voicemails();
}

listItem* appMessagingContext::selectedVoicemail() const
{
    return m_hub.selectedVoicemail();
}

void appMessagingContext::setSelectedVoicemail(const QSharedPointer<listItem>& voicemail) const
{
    // Unlike the chat and transcription setters, this one hands over a bare pointer, so the call
    // passes on no share in the ownership. An empty shared pointer arrives as nullptr and names no
    // voicemail.
    m_hub.writeSelectedVoicemail(voicemail.data());
}

int appMessagingContext::unreadVoicemailsCount() const
{
    return m_hub.unreadVoicemailsCount();
}

void appMessagingContext::setUnreadVoicemailsCount(int count) const
{
    m_hub.setUnreadVoicemailsCount(count);
}

list* appMessagingContext::recordings() const
{
    return m_hub.recordings();
}

int appMessagingContext::unreadRecordingsCount() const
{
    return m_hub.unreadRecordingsCount();
}

void appMessagingContext::setUnreadRecordingsCount(int count) const
{
    m_hub.setUnreadRecordingsCount(count);
}

void appMessagingContext::fetchUnreadCounts() const
{
    m_hub.fetchUnreadCounts();
}

int appMessagingContext::departmentPermission(const QString& departmentId) const
{
    return m_core.permissions()->departmentPermission(departmentId);
}

QString appMessagingContext::cacheDir() const
{
    return utility::cacheDir();
}

list* appMessagingContext::transcriptions() const
{
    return m_hub.transcriptions();
}

listItem* appMessagingContext::selectedTranscription() const
{
    return m_hub.selectedTranscription();
}

void appMessagingContext::setSelectedTranscription(const QSharedPointer<listItem>& transcription) const
{
    m_hub.setSelectedTranscription(transcription);
}

// Takes the transcription off the first history row that carries the id and stops there. With rows
// holding "4", "7" and "7", the id "7" clears the second row and leaves the third; an id that no
// row holds changes nothing.
void appMessagingContext::clearCallHistoryTranscription(const QString& transcriptionId) const
{
    for (const QSharedPointer<listItem>& row : m_hub.callHistory()->items()) {
        auto* call = qobject_cast<zuv::callHistory*>(row.data());
        // The cast is null for an empty row or one of another class; such rows are skipped.
        if (call && call->transcriptionId() == transcriptionId) {
            call->clearTranscriptionId();
            return;
        }
    }
}

list* appMessagingContext::smsMessages() const
{
    return m_hub.smsMessages();
}

list* appMessagingContext::outgoingNumbers() const
{
    return m_hub.outgoingNumbers();
}

list* appMessagingContext::messageTemplates() const
{
    return m_hub.messageTemplates();
}

list* appMessagingContext::callHistory() const
{
    return m_hub.callHistory();
}

int appMessagingContext::unreadMissedCallsCount() const
{
    return m_hub.unreadMissedCallsCount();
}

void appMessagingContext::setUnreadMissedCallsCount(int count) const
{
    m_hub.setUnreadMissedCallsCount(count);
}

const zuv::callsContext* appMessagingContext::callsContext() const
{
    // Taken from a reference, so the result is never null.
    return &m_callsLayer;
}

void appMessagingContext::dial(const QString& number) const
{
    // Goes straight to the calls manager and therefore works without a window too.
    m_dialler.call(number);
}

void appMessagingContext::showNotification(const QString& id, const QString& type, int timeout,
                                           const QJsonObject& data) const
{
    // m_window is a plain pointer that does not reset itself; whoever set it must clear it before
    // the application object goes away.
    if (m_window)
        m_window->showNotification(id, type, timeout, data);
}

void appMessagingContext::removeNotification(const QString& id) const
{
    if (m_window)
        m_window->removeNotification(id);
}

void appMessagingContext::navigateTo(const QString& module, const QJsonObject& initData) const
{
    if (m_window)
        m_window->navigateTo(module, initData);
}

bool appMessagingContext::isWindowActive() const
{
    // Without a window the answer is false, while a newly made application starts out as active.
    return m_window && m_window->isWindowActive();
}

QString appMessagingContext::currentModuleObjectName() const
{
    // The null string returned without a window compares equal to "", so callers see it as no
    // current module.
    return m_window ? m_window->currentModuleObjectName() : QString();
}

QString appMessagingContext::currentSubmoduleObjectName() const
{
    return m_window ? m_window->currentSubmoduleObjectName() : QString();
}

} // namespace zuv
