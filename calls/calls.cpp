#include "calls/calls.h"

#include "app/base/list.h"
#include "app/base/logger.h"
#include "app/base/timer.h"
#include "backend/apiurl.h"
#include "backend/networkrequest.h"
#include "backend/restapimanager.h"
#include "backend/websocket.h"
#include "calls/call.h"
#include "calls/channel.h"
#include "calls/transcriptionmessage.h"
#include "settings/user.h"
#include "sip/sip.h"

#include <QJsonDocument>
#include <QPointer>

#include <algorithm>

namespace zuv {

namespace {

// Pauses between attempts of a failed start-up request.
constexpr int firstRetryMs = 1000;
constexpr int longestRetryMs = 60000;

} // namespace

calls::calls(const callsContext* context, list* callList, websocket* events, QObject* parent)
    : QObject(parent)
    , m_context(context)
    , m_calls(callList)
{
    connect(&m_activeCalls, &listProxy::countChanged, this, &calls::handleCallsHolding, Qt::QueuedConnection);
    connect(&m_activeCalls, &listProxy::countChanged, this, &calls::transcriptionStartedChanged,
            Qt::QueuedConnection);
    if (events) {
        connect(events, &websocket::transcriptionSegmentAdded, this, &calls::segmentAdded);
        connect(events, &websocket::transcriptionStarted, this, &calls::transcriptionStartedEvent);
        connect(events, &websocket::transcriptionStopped, this, &calls::transcriptionStartedChanged);
        connect(events, &websocket::userCallsEvent, this, &calls::parseCalls, Qt::QueuedConnection);
    }
    m_activeCalls.setSourceModel(m_calls);
    m_inactiveCalls.setSourceModel(m_calls);
    m_activeCalls.setFilterFunction([this](int row) { return filterActiveCalls(row); });
    m_inactiveCalls.setFilterFunction([this](int row) { return filterInactiveCalls(row); });
}

calls::~calls() = default;

bool calls::transcriptionStarted() const
{
    for (int row = 0; row < m_calls->count(); ++row) {
        const callPointer item = callAt(row);
        if (item && !item->transcriptionId().isEmpty())
            return true;
    }
    return false;
}

void calls::init()
{
    const QString path = QStringLiteral("user/calls");
    startupRequest& request = m_startup[path];
    request.segments = path.split(QLatin1Char('/'));
    request.onReply = [this](const QByteArray& body) { parseCalls(QJsonDocument::fromJson(body).object()); };
    request.attempts = 0;
    send(request);
}

void calls::send(startupRequest& request)
{
    if (request.retry)
        request.retry->stop();
    if (!m_context || !m_context->rest)
        return;
    auto sent = std::make_unique<networkRequest>(QNetworkAccessManager::GetOperation,
                                                 QNetworkRequest(apiUrl::build(request.segments)), QByteArray());
    startupRequest* pending = &request;
    connect(sent.get(), &networkRequest::finished, this, [pending, reply = sent.get()] {
        pending->attempts = 0;
        pending->onReply(reply->readAll());
    });
    connect(sent.get(), &networkRequest::errorOccurred, this, [this, pending] { scheduleRetry(*pending); });
    m_context->rest->send(std::move(sent));
}

void calls::scheduleRetry(startupRequest& request)
{
    // The softphone starts once the platform answers: 1 s, 2 s, 4 s ... 60 s.
    const int pause = std::min(longestRetryMs, firstRetryMs << std::min(request.attempts, 6));
    ++request.attempts;
    logger::instance()->warning(logger::classModule(this), QStringLiteral("start-up request failed, retrying"),
                                request.segments.join(QLatin1Char('/')));
    if (!request.retry) {
        request.retry = m_context->time->createTimer();
        request.retry->setSingleShot(true);
        startupRequest* pending = &request;
        connect(request.retry.get(), &timer::timeout, this, [this, pending] { send(*pending); });
    }
    request.retry->start(pause);
}

void calls::parseCalls(const QJsonObject& object)
{
    if (logger::instance()->logWebsocketCallsEvents())
        logger::instance()->info(logger::classModule(this), QStringLiteral("websocket event"),
                                 QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
    m_calls->setAllDeprecated();
    const QJsonObject records = object.value(QStringLiteral("calls")).toObject();
    for (auto it = records.begin(); it != records.end(); ++it)
        mergeRecord(it.key(), it.value().toObject());
    keepUnlistedSoftphoneCalls();
    m_calls->removeDeprecated();
    Q_EMIT transcriptionStartedChanged();
}

void calls::mergeRecord(const QString& guid, const QJsonObject& record)
{
    auto fresh = callPointer::create(m_context);
    connect(fresh.data(), &call::incomingAnnounced, this, &calls::newIncomingCall);
    fresh->setCallGuid(guid);
    fresh->parseFromJSON(record);
    const channel* leg = fresh->activeChannel();
    const call::channelPointer active = leg ? fresh->findChannel(leg->id(), leg->sipCallId()) : nullptr;
    callPointer kept = call::findInList(*m_calls, fresh->callGuid(), {}, active, fresh->sipCallId());
    if (kept) {
        kept->update(fresh);
        const QSignalBlocker quiet(kept.data());
        kept->setDeprecated(false);
    } else {
        kept = fresh;
        m_calls->append(kept);
        {
            const QSignalBlocker quiet(kept.data());
            kept->setDeprecated(false);
        }
        kept->connectSignals();
        applyShowInteractionsTrigger(kept);
    }
    m_unlisted.removeAll(kept.toWeakRef());
    kept->notifyIncoming();
}

void calls::keepUnlistedSoftphoneCalls()
{
    m_unlisted.removeAll(QWeakPointer<call>());
    for (const QWeakPointer<call>& weak : std::as_const(m_unlisted)) {
        if (const callPointer item = weak.toStrongRef()) {
            const QSignalBlocker quiet(item.data());
            item->setDeprecated(false);
        }
    }
}

void calls::addSoftphoneCall(const callPointer& item)
{
    if (!item)
        return;
    m_unlisted.append(item.toWeakRef());
    adopt(item);
}

void calls::adopt(const callPointer& item)
{
    connect(item.data(), &call::incomingAnnounced, this, &calls::newIncomingCall, Qt::UniqueConnection);
    m_calls->append(item);
    item->connectSignals();
    applyShowInteractionsTrigger(item);
}

void calls::forgetSoftphoneCall(const callPointer& item)
{
    if (!item)
        return;
    m_unlisted.removeAll(item.toWeakRef());
    for (int row = 0; row < m_calls->count(); ++row) {
        if (m_calls->getAt(row) == item) {
            m_calls->remove(row);
            return;
        }
    }
}

calls::callPointer calls::callAt(int row) const
{
    return m_calls->getAt(row).objectCast<call>();
}

calls::callPointer calls::findByGuid(const QString& guid) const
{
    if (guid.isEmpty())
        return nullptr;
    for (int row = 0; row < m_calls->count(); ++row) {
        const callPointer item = callAt(row);
        if (item && item->callGuid() == guid)
            return item;
    }
    return nullptr;
}

call* calls::selectedCall() const
{
    return m_context && m_context->selectedCall ? m_context->selectedCall() : nullptr;
}

bool calls::filterActiveCalls(int row) const
{
    const callPointer item = callAt(row);
    return item && item->activeChannelPhoneDevice() && !item->hold()
        && item->activeChannel()->status() == ChannelStatus::Up;
}

bool calls::filterInactiveCalls(int row) const
{
    const callPointer item = callAt(row);
    return item && item->activeChannelPhoneDevice() && item.data() != selectedCall()
        && item->conferenceExtraName().isEmpty();
}

void calls::selectedCallChanged()
{
    QMetaObject::invokeMethod(this, &calls::handleCallsHolding, Qt::QueuedConnection);
}

void calls::handleCallsHolding()
{
    m_activeCalls.invalidate();
    m_inactiveCalls.invalidate();
    call* selected = selectedCall();
    if (selected && m_context->sip)
        m_context->sip->activateCall(selected->sipCallId());
    // The selected call keeps its device; otherwise the first live call does.
    QSet<QString> devices;
    if (selected && selected->activeChannelPhoneDevice()) {
        for (int row = 0; row < m_activeCalls.count(); ++row) {
            if (m_activeCalls.getAt(row).data() == selected)
                devices.insert(selected->activeChannelPhoneDevice()->id());
        }
    }
    for (int row = 0; row < m_activeCalls.count(); ++row) {
        const auto item = m_activeCalls.getAt(row).objectCast<call>();
        if (!item || item.data() == selected)
            continue;
        const QString device = item->activeChannelPhoneDevice()->id();
        if (devices.contains(device))
            item->setHold(true);
        devices.insert(device);
    }
}

void calls::applyShowInteractionsTrigger(const callPointer& item)
{
    // Per trigger: the direction it asks for (empty: either) and whether it
    // waits for the answer.
    struct rule
    {
        QString direction;
        bool whenAnswered;
    };
    static const QHash<QString, rule> rules{
        {QStringLiteral("inout"), {QString(), false}},
        {QStringLiteral("in"), {QStringLiteral("IN"), false}},
        {QStringLiteral("out"), {QStringLiteral("OUT"), false}},
        {QStringLiteral("inoutAnswered"), {QString(), true}},
        {QStringLiteral("inAnswered"), {QStringLiteral("IN"), true}},
        {QStringLiteral("outAnswered"), {QStringLiteral("OUT"), true}},
    };
    const zuvPref::user* shared = m_context && m_context->sharedUser ? m_context->sharedUser() : nullptr;
    if (!shared)
        return;
    const QString trigger = shared->showInteractionsTrigger();
    const auto found = rules.constFind(trigger);
    if (found == rules.constEnd() || m_appliedTriggers.value(item.data()).contains(trigger))
        return;
    if (!found->whenAnswered && !found->direction.isEmpty() && item->direction() != found->direction)
        return;
    if (!m_appliedTriggers.contains(item.data()))
        connect(item.data(), &QObject::destroyed, this, [this, key = item.data()] { m_appliedTriggers.remove(key); });
    m_appliedTriggers[item.data()].insert(trigger);
    if (found->whenAnswered)
        openWhenAnswered(item, found->direction);
    else
        open(item.data());
}

void calls::openWhenAnswered(const callPointer& item, const QString& direction)
{
    // Used up by the first answer, whatever its direction.
    const QWeakPointer<call> weak = item.toWeakRef();
    connect(
        item.data(), &call::answered, this,
        [this, weak, direction](const QString& answeredDirection) {
            const callPointer strong = weak.toStrongRef();
            if (strong && (direction.isEmpty() || answeredDirection == direction))
                open(strong.data());
        },
        Qt::SingleShotConnection);
}

void calls::open(call* item)
{
    Q_EMIT callDetailsRequested(item);
}

void calls::segmentAdded(const QJsonObject& payload)
{
    auto message = QSharedPointer<transcriptionMessage>::create();
    message->parseFromJSON(payload);
    if (const callPointer item = call::findByTranscriptionId(*m_calls, message->transcriptId()))
        item->transcriptionMessages()->append(message);
}

void calls::transcriptionStartedEvent(const QJsonObject& payload)
{
    const QJsonValue meta = payload.value(QStringLiteral("meta"));
    if (!meta.isUndefined() && payload.contains(QStringLiteral("transcript_id"))) {
        const QString callGuid = meta.toObject().value(QStringLiteral("call_id")).toVariant().toString();
        if (const callPointer item = findByGuid(callGuid))
            item->setTranscriptionId(payload.value(QStringLiteral("transcript_id")).toVariant().toString());
    }
    Q_EMIT transcriptionStartedChanged();
}

void calls::notificationUiEvent(const QString& itemId, const QString& itemType, const QJsonObject& data)
{
    if (itemType != QLatin1String("incomingCall") || !data.contains(QStringLiteral("action")))
        return;
    const callPointer item = findByGuid(itemId);
    if (!item)
        return;
    const QString action = data.value(QStringLiteral("action")).toString();
    if (action == QLatin1String("hangup"))
        item->hangup();
    else if (action == QLatin1String("answer") && item->hasRingingIncomingChannel())
        item->answer();
}

} // namespace zuv
