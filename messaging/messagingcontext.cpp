#include "messaging/messagingcontext.h"

#include "backend/apiurl.h"
#include "backend/featureshell.h"
#include "backend/networkrequest.h"
#include "backend/restapimanager.h"
#include "base/logger.h"
#include "base/selection.h"
#include "base/utility.h"
#include "calls/callhistory.h"
#include "contacts/contact.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>

#include <memory>

namespace zuv {

namespace {

constexpr int newRecordingsLimit = 10;

// An unreadable counter counts as none: -1 would end up in sums such as
// the taskbar badge.
int counterValue(const QJsonValue& value)
{
    return utility::parseInt(value, 0);
}

} // namespace

messagingContext::messagingContext(featureServices shared, contactsModel* directory, list* outgoingNumbers,
                                   const zuv::callsContext* callsLayer, QObject* parent)
    : QObject(parent)
    , featureContext(std::move(shared))
    , m_directory(directory)
    , m_outgoingNumbers(outgoingNumbers)
    , m_callsLayer(callsLayer)
{
    m_chats.setObjectName(QStringLiteral("chatsListModel"));
    m_voicemails.setObjectName(QStringLiteral("voicemailsListModel"));
    m_recordings.setObjectName(QStringLiteral("recordingsListModel"));
    m_smsMessages.setObjectName(QStringLiteral("smsMessagesListModel"));
    m_callHistory.setObjectName(QStringLiteral("callHistoryListModel"));
    m_visibleChats.setSourceModel(&m_chats);
    m_newRecordings.setSourceModel(&m_recordings);
    // The view's own limit, unlike a filter on the row, follows rows that
    // shift across it when recordings arrive at the top.
    m_newRecordings.setCountLimit(newRecordingsLimit);
}

messagingContext::~messagingContext()
{
    clear();
}

messagingContext& messagingContext::none()
{
    static messagingContext context({}, nullptr, nullptr, nullptr);
    return context;
}

int messagingContext::departmentPermission(const QString& departmentId) const
{
    return services().departmentPermission ? services().departmentPermission(departmentId) : 0;
}

void messagingContext::setSearchText(const QString& text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    m_visibleChats.invalidate();
}

void messagingContext::writeSelectedChat(listItem* value)
{
    selection::write(this, m_selectedChat, value, selection::entryOf(m_chats, value),
                     &messagingContext::selectedChatChanged);
}

void messagingContext::writeSelectedVoicemail(listItem* value)
{
    selection::write(this, m_selectedVoicemail, value, selection::entryOf(m_voicemails, value),
                     &messagingContext::selectedVoicemailChanged);
}

void messagingContext::writeSelectedSmsMessage(listItem* value)
{
    selection::write(this, m_selectedSmsMessage, value, selection::entryOf(m_smsMessages, value),
                     &messagingContext::selectedSmsMessageChanged);
}

void messagingContext::setSelectedChat(QSharedPointer<listItem> value)
{
    selection::store(this, m_selectedChat, std::move(value), &messagingContext::selectedChatChanged);
}

void messagingContext::setSelectedTranscription(QSharedPointer<listItem> value)
{
    selection::store(this, m_selectedTranscription, std::move(value), &messagingContext::selectedTranscriptionChanged);
}

void messagingContext::setSelectedSmsMessage(QSharedPointer<listItem> value)
{
    selection::store(this, m_selectedSmsMessage, std::move(value), &messagingContext::selectedSmsMessageChanged);
}

void messagingContext::storeCount(int& member, int value, notifier changed)
{
    selection::store(this, member, value, changed);
}

void messagingContext::setUnreadChatMessagesCount(int value)
{
    storeCount(m_unreadChatMessagesCount, value, &messagingContext::unreadChatMessagesCountChanged);
}

void messagingContext::setUnreadVoicemailsCount(int value)
{
    storeCount(m_unreadVoicemailsCount, value, &messagingContext::unreadVoicemailsCountChanged);
}

void messagingContext::setUnreadTicketsCommonCount(int value)
{
    storeCount(m_unreadTicketsCommonCount, value, &messagingContext::unreadTicketsCommonCountChanged);
}

void messagingContext::setUnreadRecordingsCount(int value)
{
    storeCount(m_unreadRecordingsCount, value, &messagingContext::unreadRecordingsCountChanged);
}

void messagingContext::setUnreadMissedCallsCount(int value)
{
    storeCount(m_unreadMissedCallsCount, value, &messagingContext::unreadMissedCallsCountChanged);
}

void messagingContext::fetchUnreadCounts()
{
    if (!services().rest)
        return;
    const QUrl url = apiUrl::build(services().rest->apiBase(), {QStringLiteral("unread")});
    auto request = std::make_unique<networkRequest>(QNetworkAccessManager::GetOperation, QNetworkRequest(url), QByteArray());
    networkRequest* sent = request.get();
    connect(sent, &networkRequest::finished, this, [this, sent] { readUnreadCounts(sent->readAll()); });
    services().rest->send(std::move(request));
}

// Counters the reply does not name keep their values; the tickets' counter
// is 0 unless the reply has a "ticket" object.
void messagingContext::readUnreadCounts(const QByteArray& body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject())
        logger::instance()->warning(logger::classModule(this), "fetchUnreadCounts: reply is not a JSON object");
    const QJsonObject counts = document.object();
    readUnreadCount(counts, QStringLiteral("recording"), &messagingContext::setUnreadRecordingsCount);
    readUnreadCount(counts, QStringLiteral("voicemail"), &messagingContext::setUnreadVoicemailsCount);
    readUnreadCount(counts, QStringLiteral("chatmessage"), &messagingContext::setUnreadChatMessagesCount);
    readUnreadCount(counts, QStringLiteral("callhistory"), &messagingContext::setUnreadMissedCallsCount);
    const QJsonValue ticket = counts.value(QStringLiteral("ticket"));
    setUnreadTicketsCommonCount(ticket.isObject() ? counterValue(ticket.toObject().value(QStringLiteral("common_vm"))) : 0);
}

void messagingContext::readUnreadCount(const QJsonObject& counts, const QString& key,
                                       void (messagingContext::*set)(int))
{
    if (counts.contains(key))
        (this->*set)(counterValue(counts.value(key)));
}

void messagingContext::clearCallHistoryTranscription(const QString& transcriptionId)
{
    for (const QSharedPointer<listItem>& row : m_callHistory.items()) {
        auto* call = qobject_cast<zuv::callHistory*>(row.data());
        if (call && call->transcriptionId() == transcriptionId) {
            call->clearTranscriptionId();
            return;
        }
    }
}


QString messagingContext::currentModuleObjectName() const
{
    return services().shell ? services().shell->currentModuleObjectName() : QString();
}

QString messagingContext::currentSubmoduleObjectName() const
{
    return services().shell ? services().shell->currentSubmoduleObjectName() : QString();
}

void messagingContext::clear()
{
    setSelectedChat(nullptr);
    m_chats.clear();
    m_recordings.clear();
    writeSelectedVoicemail(nullptr);
    m_voicemails.clear();
    setSelectedTranscription(nullptr);
    m_transcriptions.clear();
    // The call history's rows hold the calls layer's context.
    m_callHistory.clear();
    setSelectedSmsMessage(nullptr);
    m_smsMessages.clear();
    m_messageTemplates.clear();
}

} // namespace zuv
