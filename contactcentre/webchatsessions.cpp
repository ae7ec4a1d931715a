#include "contactcentre/webchatsessions.h"

#include "base/listproxy.h"
#include "contactcentre/contactcentrecontext.h"
#include "contactcentre/queues.h"
#include "media/tone.h"

namespace zuv {

namespace {

bool change(auto& field, const auto& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

webchatSessions::webchatSessions(const contactCentreContext& context, websocket* events, const queues* queueManager,
                                 const omnigroups* groups, QObject* parent)
    : QObject(parent), m_context(context), m_queues(queueManager), m_newMessageTone(std::make_unique<tone>())
{
    setObjectName(QStringLiteral("webchatSessions"));
    Q_UNUSED(events)
    Q_UNUSED(groups)
}

webchatSessions::~webchatSessions() = default;

void webchatSessions::setIsInitialized(bool value)
{
    if (change(m_isInitialized, value))
        Q_EMIT isInitializedChanged();
}

void webchatSessions::setAllHistoryRowsCount(int value)
{
    if (change(m_allHistoryRowsCount, value))
        Q_EMIT allHistoryRowsCountChanged();
}

void webchatSessions::setIsLoadingHistory(bool value)
{
    if (change(m_isLoadingHistory, value))
        Q_EMIT isLoadingHistoryChanged();
}

void webchatSessions::setIsDisplayingHistory(bool value)
{
    if (change(m_isDisplayingHistory, value))
        Q_EMIT isDisplayingHistoryChanged();
}

// Filled in step by step; until then every operation is a no-op.
void webchatSessions::selectSession(const QSharedPointer<listItem>&) {}
bool webchatSessions::acceptsReservedSession(int) const { return false; }
bool webchatSessions::acceptsUnreservedSession(int) const { return false; }
QSharedPointer<webchatSession> webchatSessions::addOrUpdateSession(const QSharedPointer<webchatSession>&) { return nullptr; }
void webchatSessions::removeSession(const QSharedPointer<webchatSession>&) {}
void webchatSessions::updateUnreadCount() {}
void webchatSessions::updateNextWaitingSession() {}
QSharedPointer<webchatSession> webchatSessions::onSessionCreated(const QJsonObject&) { return nullptr; }
QSharedPointer<webchatSession> webchatSessions::onParticipantStateChanged(const QJsonObject&) { return nullptr; }
void webchatSessions::triggerNewWebchatSessionNotification(const QSharedPointer<webchatSession>&) {}
void webchatSessions::triggerNewWebchatMessageNotification(const QSharedPointer<webchatSession>&,
                                                           const QSharedPointer<webchatMessage>&) {}
QSharedPointer<webchatSession> webchatSessions::sessionById(const QString&) const { return nullptr; }
int webchatSessions::unreadMessagesCountLeftOfSessionView(const QStringList&) const { return 0; }
int webchatSessions::unreadMessagesCountRightOfSessionView(const QStringList&) const { return 0; }
void webchatSessions::init() {}
void webchatSessions::requestGetSession(int) {}
void webchatSessions::getHistory(bool) {}
void webchatSessions::onSessionNotificationUiEvent(const QString&, const QString&, const QJsonObject&) {}
void webchatSessions::onMessageNotificationUiEvent(const QString&, const QString&, const QJsonObject&) {}
void webchatSessions::webchatSessionTerminated(const QJsonObject&) {}
void webchatSessions::webchatMessageCreated(const QJsonObject&) {}
void webchatSessions::webchatMessageUpdated(const QJsonObject&) {}
void webchatSessions::webchatMessageDeleted(const QJsonObject&) {}
void webchatSessions::webchatMessageDelivered(const QJsonObject&) {}
void webchatSessions::webchatErrorReceived(const QJsonObject&) {}
void webchatSessions::webchatChannelUpdated(const QJsonObject&) {}
void webchatSessions::webchatChannelsReceived(const QByteArray&) {}
void webchatSessions::connectEvents(websocket*) {}
void webchatSessions::onHistoryReceived(const QByteArray&) {}
void webchatSessions::insertHistorySorted(const QSharedPointer<webchatHistory>&) {}
networkRequest* webchatSessions::get(const QStringList&, const apiUrl::queryItems&, const std::function<void(networkRequest&)>&) const { return nullptr; }
QSharedPointer<webchatSession> webchatSessions::sessionAt(int) const { return nullptr; }
QSharedPointer<webchatMessage> webchatSessions::parseMessage(const QJsonObject&) const { return nullptr; }
webchatSessions::messageAt webchatSessions::findMessage(const webchatMessage&) const { return {}; }
void webchatSessions::takenOrReleased() {}
void webchatSessions::refilterSessionViews() const {}
QSharedPointer<queue> webchatSessions::queueByOmnigroupId(const QString&) const { return nullptr; }
bool webchatSessions::isOnScreen(const QSharedPointer<webchatSession>&) const { return false; }
int webchatSessions::unreadSessionsInRows(int, int) const { return 0; }
void webchatSessions::omnigroupCreated(QSharedPointer<omnigroup>) {}
void webchatSessions::queueCreated(QSharedPointer<queue>) {}

} // namespace zuv
