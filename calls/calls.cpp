#include "calls/calls.h"

#include "base/list.h"
#include "base/pendingcmdlaction.h"
#include "base/timesource.h"
#include "base/logger.h"
#include "base/timer.h"
#include "backend/apiurl.h"
#include "backend/networkrequest.h"
#include "backend/restapimanager.h"
#include "backend/websocket.h"
#include "calls/call.h"
#include "base/utility.h"
#include "calls/callcontact.h"
#include "calls/callindex.h"
#include "calls/channel.h"
#include "calls/dialtarget.h"
#include "calls/directoryentry.h"
#include "calls/outgoingnumber.h"
#include "calls/phonedevice.h"
#include "calls/transcriptionmessage.h"
#include "settings/shortcut.h"
#include "settings/user.h"
#include "sip/sip.h"

#include <QJsonArray>

#include <QJsonDocument>
#include <QPointer>

#include <algorithm>

namespace zuv {

namespace {

// Pauses between attempts of a failed start-up request.
constexpr int firstRetryMs = 1000;
constexpr int longestRetryMs = 60000;
// How long the notice of a number that is not dialled stays.
constexpr int noticeTimeoutMs = 7000;
// How many ended calls are remembered for the once-per-call rule.
constexpr int rememberedEndedCalls = 500;
const QString outgoingCallDirection = QStringLiteral("OUT");
const QString incomingCallDirection = QStringLiteral("IN");
const QString defaultAssistantModel = QStringLiteral("gpt-5.4-mini");

// Trimmed, the part after a scheme, "+" as "00", then only digits and "*".
QByteArray normalised(const QString& number)
{
    return utility::sanitizePhoneNumber(number, true, false);
}

} // namespace

calls::calls(const callsContext* context, list* callList, websocket* events, QObject* parent)
    : QObject(parent)
    , m_context(context ? context : &callsContext::none())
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
    if (zuv::sip* facade = m_context->softphone()) {
        connect(facade, &sip::callInitialized, this, &calls::sipCallInitialized, Qt::QueuedConnection);
        connect(facade, &sip::callIncoming, this, &calls::sipCallIncoming, Qt::QueuedConnection);
        connect(facade, &sip::callAnswered, this, &calls::sipCallAnswered, Qt::QueuedConnection);
        connect(facade, &sip::callHangup, this, &calls::sipCallHangup, Qt::QueuedConnection);
    }
    connect(&m_mark2dial, &mark2dial::callNumberDetected, this, &calls::activateClientAndCall, Qt::UniqueConnection);
    m_activeCalls.setSourceModel(m_calls);
    m_inactiveCalls.setSourceModel(m_calls);
    m_activeCalls.setFilterFunction([this](int row) { return filterActiveCalls(row); });
    m_inactiveCalls.setFilterFunction([this](int row) { return filterInactiveCalls(row); });
    if (zuv::list* pending = m_context->pendingActions())
        connect(pending, &list::countChanged, this, &calls::processPendingActions);
    if (events) {
        connect(events, &websocket::userUpdateEvent, this, &calls::onUserUpdate);
        connect(events, &websocket::calleridNextCallEvent, this, &calls::onCalleridNextCall);
    }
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
    followShortcut();
    startupGet(QStringLiteral("user/accounts"), [this](const QByteArray& body) { parseAccounts(body); });
    startupGet(QStringLiteral("user/calls"),
               [this](const QByteArray& body) { parseCalls(QJsonDocument::fromJson(body).object()); });
    startupGet(QStringLiteral("user/cid"), [this](const QByteArray& body) { parseCallerIds(body); });
    if (!m_provisioned) {
        m_awaitingProvisioning = true;
        startupGet(
            QStringLiteral("user/provisioning"),
            [this](const QByteArray& body) {
                parseProvisioning(QJsonDocument::fromJson(body).object());
                endProvisioningWait();
            },
            [this] { endProvisioningWait(); });
    }
    processPendingActions();
}

// A refused provisioning is asked again and again: calls that waited for
// its first answer go ahead without the softphone.
void calls::endProvisioningWait()
{
    if (!m_awaitingProvisioning)
        return;
    m_awaitingProvisioning = false;
    processPendingActions();
}

void calls::startupGet(const QString& path, std::function<void(const QByteArray&)> onReply,
                       std::function<void()> onFailure)
{
    startupRequest& request = m_startup[path];
    request.segments = path.split(QLatin1Char('/'));
    request.onReply = std::move(onReply);
    request.onFailure = std::move(onFailure);
    request.attempts = 0;
    send(request);
}

// The mark-to-dial hotkey is the user's "callGlobalSelectedNumber" shortcut
// and follows its changes.
void calls::followShortcut()
{
    const zuvPref::user* shared = m_context->sharedUser();
    zuvPref::shortcut* hotkey = shared ? shared->findShortcut(QStringLiteral("callGlobalSelectedNumber")) : nullptr;
    if (!hotkey)
        return;
    m_mark2dial.setShortcutSequence(hotkey->sequence());
    disconnect(m_shortcutWatch);
    m_shortcutWatch = connect(hotkey, &zuvPref::shortcut::dataChanged, this,
                              [this, hotkey] { m_mark2dial.setShortcutSequence(hotkey->sequence()); });
}

void calls::send(startupRequest& request)
{
    if (request.retry)
        request.retry->stop();
    restAPIManager* rest = m_context->rest();
    if (!rest)
        return;
    auto sent = std::make_unique<networkRequest>(QNetworkAccessManager::GetOperation,
                                                 QNetworkRequest(apiUrl::build(request.segments)), QByteArray());
    startupRequest* pending = &request;
    connect(sent.get(), &networkRequest::finished, this, [pending, reply = sent.get()] {
        pending->attempts = 0;
        pending->onReply(reply->readAll());
    });
    connect(sent.get(), &networkRequest::errorOccurred, this, [this, pending] {
        if (pending->onFailure)
            pending->onFailure();
        scheduleRetry(*pending);
    });
    rest->send(std::move(sent));
}

void calls::scheduleRetry(startupRequest& request)
{
    // The softphone starts once the platform answers: 1 s, 2 s, 4 s ... 60 s.
    const int pause = std::min(longestRetryMs, firstRetryMs << std::min(request.attempts, 6));
    ++request.attempts;
    logger::instance()->warning(logger::classModule(this), QStringLiteral("start-up request failed, retrying"),
                                request.segments.join(QLatin1Char('/')));
    if (!request.retry) {
        request.retry = m_context->time()->createTimer();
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
    callIndex index(m_calls);
    for (auto it = records.begin(); it != records.end(); ++it)
        mergeRecord(index, it.key(), it.value().toObject());
    keepUnlistedSoftphoneCalls();
    m_calls->removeDeprecated();
    Q_EMIT transcriptionStartedChanged();
}

void calls::mergeRecord(callIndex& index, const QString& guid, const QJsonObject& record)
{
    auto fresh = callPointer::create(m_context);
    connect(fresh.data(), &zuv::call::incomingAnnounced, this, &calls::newIncomingCall);
    fresh->setCallGuid(guid);
    fresh->parseFromJSON(record);
    const channel* leg = fresh->activeChannel();
    const zuv::call::channelPointer active = leg ? fresh->findChannel(leg->id(), leg->sipCallId()) : nullptr;
    int row = -1;
    callPointer kept = index.find(fresh->callGuid(), active.data(), fresh->sipCallId(), &row);
    if (kept) {
        kept->update(fresh);
        index.refresh(row);
        const QSignalBlocker quiet(kept.data());
        kept->setDeprecated(false);
    } else {
        kept = fresh;
        m_calls->append(kept);
        {
            const QSignalBlocker quiet(kept.data());
            kept->setDeprecated(false);
        }
        carryOver(kept);
        kept->connectSignals();
        applyShowInteractionsTrigger(kept);
    }
    m_unlisted.removeAll(kept.toWeakRef());
    kept->notifyIncoming();
}

void calls::keepUnlistedSoftphoneCalls()
{
    m_unlisted.removeAll(QWeakPointer<zuv::call>());
    for (const QWeakPointer<zuv::call>& weak : std::as_const(m_unlisted)) {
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
    connect(item.data(), &zuv::call::incomingAnnounced, this, &calls::newIncomingCall, Qt::UniqueConnection);
    m_calls->append(item);
    carryOver(item);
    item->connectSignals();
    applyShowInteractionsTrigger(item);
}

void calls::carryOver(const callPointer& item)
{
    const auto found = m_ended.constFind(item->callGuid());
    if (!item->callGuid().isEmpty() && found != m_ended.constEnd())
        item->resumeFrom(*found);
    connect(item.data(), &zuv::call::ended, this, &calls::remember, Qt::UniqueConnection);
}

void calls::remember(const QString& guid, const QSet<QString>& ranAutomations)
{
    if (guid.isEmpty())
        return;
    if (!m_ended.contains(guid))
        m_endedOrder.append(guid);
    m_ended[guid] += ranAutomations;
    while (m_endedOrder.size() > rememberedEndedCalls)
        m_ended.remove(m_endedOrder.takeFirst());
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
    return m_calls->getAt(row).objectCast<zuv::call>();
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

zuv::call* calls::selectedCall() const
{
    return m_context->selectedCall();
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
    zuv::call* selected = selectedCall();
    zuv::sip* facade = m_context->softphone();
    if (selected && facade)
        facade->activateCall(selected->sipCallId());
    // The selected call keeps its device; otherwise the first live call does.
    QSet<QString> devices;
    if (selected && selected->activeChannelPhoneDevice()) {
        for (int row = 0; row < m_activeCalls.count(); ++row) {
            if (m_activeCalls.getAt(row).data() == selected)
                devices.insert(selected->activeChannelPhoneDevice()->id());
        }
    }
    for (int row = 0; row < m_activeCalls.count(); ++row) {
        const auto item = m_activeCalls.getAt(row).objectCast<zuv::call>();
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
    const zuvPref::user* shared = m_context->sharedUser();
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
    const QWeakPointer<zuv::call> weak = item.toWeakRef();
    connect(
        item.data(), &zuv::call::answered, this,
        [this, weak, direction](const QString& answeredDirection) {
            const callPointer strong = weak.toStrongRef();
            if (strong && (direction.isEmpty() || answeredDirection == direction))
                open(strong.data());
        },
        Qt::SingleShotConnection);
}

void calls::open(zuv::call* item)
{
    Q_EMIT callDetailsRequested(item);
}

void calls::segmentAdded(const QJsonObject& payload)
{
    auto message = QSharedPointer<transcriptionMessage>::create();
    message->parseFromJSON(payload);
    // Without its transcript it would match every call that has none.
    if (message->transcriptId().isEmpty()) {
        logger::instance()->warning(logger::classModule(this),
                                    QStringLiteral("transcription segment without transcript id dropped"), QString());
        return;
    }
    if (const callPointer item = zuv::call::findByTranscriptionId(*m_calls, message->transcriptId()))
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

// ---------------------------------------------------------------------------
// Provisioning and the softphone's calls

void calls::parseProvisioning(const QJsonObject& object)
{
    if (m_provisioned)
        return;
    if (object.contains(QStringLiteral("pbx_account_id")))
        m_provisionedAccountId = utility::parseString(object.value(QStringLiteral("pbx_account_id")));
    const QJsonObject token = object.value(QStringLiteral("token")).toObject();
    const QString key = utility::parseString(token.value(QStringLiteral("32")));
    if (!key.isEmpty()) {
        const QJsonValue model = token.value(QStringLiteral("41"));
        m_context->setUpAssistant(key, model.isUndefined() ? defaultAssistantModel : utility::parseString(model));
    }
    const auto text = [&object](const char* name) { return utility::parseString(object.value(QLatin1String(name))); };
    const QString host = text("hostname");
    const QString user = text("username");
    const QString password = text("password");
    const QString srtp = text("srtp");
    const QString transport = text("transport");
    const int port = utility::parseInt(object.value(QStringLiteral("port")), -1);
    // Never the values: the password and the key are secrets.
    if (host.isEmpty() || user.isEmpty() || password.isEmpty() || srtp.isEmpty() || transport.isEmpty()
        || port == -1) {
        logger::instance()->warning(logger::classModule(this), QStringLiteral("provisioning error"), QString());
        return;
    }
    zuv::sip* facade = m_context->softphone();
    if (!facade)
        return;
    facade->createAccount(host, user, password, srtp, transport, port);
    m_provisioned = true;
}

calls::callPointer calls::createSipCall(int callId, const QString& channelId)
{
    auto item = callPointer::create(m_context);
    connect(item.data(), &zuv::call::incomingAnnounced, this, &calls::newIncomingCall);
    // An empty record: the call counts its seconds from now, as a listed one does.
    item->parseFromJSON(QJsonObject());
    auto party = QSharedPointer<callContact>::create(m_context);
    item->callContacts()->append(party);
    item->setFirstCallContact(party);
    item->channels()->append(createSipChannel(callId, channelId, ChannelStatus::Unknown));
    return item;
}

QSharedPointer<channel> calls::createSipChannel(int callId, const QString& channelId, int status) const
{
    auto leg = QSharedPointer<channel>::create(m_context);
    leg->setSipCallId(callId);
    leg->setId(channelId);
    leg->setPhoneDeviceId(m_provisionedAccountId);
    if (const zuv::list* devices = m_context->phoneDevices())
        leg->setPhoneDevice(devices->getById(m_provisionedAccountId).objectCast<phoneDevice>());
    leg->setStatus(status);
    return leg;
}

void calls::sipCallInitialized(int callId, int, const QString& number)
{
    if (zuv::call::findInList(*m_calls, {}, {}, {}, callId))
        return;
    const callPointer item = createSipCall(callId, {});
    item->findChannel({}, callId)->setStatus(ChannelStatus::Ringing);
    item->setDirection(outgoingCallDirection);
    item->firstCallContact()->setNumber(number);
    item->firstCallContact()->setContact(m_context->contactByNumber(number));
    addSoftphoneCall(item);
}

void calls::sipCallIncoming(int callId, int, const QString& guid, const QString& channelId, const QString& name,
                            const QString& number)
{
    auto probe = QSharedPointer<channel>::create();
    probe->setId(channelId);
    callPointer item = zuv::call::findInList(*m_calls, guid, {}, probe, callId);
    if (item) {
        addIncomingLeg(item, callId, channelId, name, number);
    } else {
        item = createSipCall(callId, channelId);
        const auto leg = item->findChannel(channelId, callId);
        leg->setStatus(ChannelStatus::Ring);
        leg->setId(channelId);
        item->setCallGuid(guid);
        item->setDirection(incomingCallDirection);
        item->firstCallContact()->setNumber(number);
        item->firstCallContact()->setName(name);
        item->firstCallContact()->setContact(m_context->contactByNumber(number));
        addSoftphoneCall(item);
        item->handleTones();
    }
    item->notifyIncoming();
}

// The platform listed the call first: it gets the softphone's leg, never a
// second row.
void calls::addIncomingLeg(const callPointer& item, int callId, const QString& channelId, const QString& name,
                           const QString& number)
{
    if (const auto leg = item->findChannel(channelId, callId)) {
        leg->setSipCallId(callId);
    } else {
        item->channels()->append(createSipChannel(callId, channelId, ChannelStatus::Ring));
        if (callContact* party = item->firstCallContact()) {
            party->setNumber(number);
        } else {
            auto fresh = QSharedPointer<callContact>::create(m_context);
            fresh->setNumber(number);
            fresh->setName(name);
            item->callContacts()->append(fresh);
            item->setFirstCallContact(fresh);
        }
    }
    item->ringChannels()->invalidate();
    item->handleTones();
}

void calls::sipCallAnswered(int callId, bool)
{
    const callPointer item = zuv::call::findInList(*m_calls, {}, {}, {}, callId);
    if (!item)
        return;
    const auto leg = item->findChannel({}, callId);
    if (!leg) {
        logger::instance()->warning(logger::classModule(this),
                                    QStringLiteral("channel not found for answered sip call"), QString::number(callId));
        return;
    }
    leg->setStatus(ChannelStatus::Up);
    item->setActiveChannel(leg);
    item->handleTones();
}

void calls::sipCallHangup(int callId, bool, bool)
{
    if (const callPointer item = zuv::call::findInList(*m_calls, {}, {}, {}, callId))
        forgetSoftphoneCall(item);
}

// ---------------------------------------------------------------------------
// Dialling

void calls::call(const QString& number, const QVariant& device)
{
    const QByteArray dialled = normalised(number);
    if (!utility::isPhoneNumber(QString::fromLatin1(dialled)))
        return;
    if (!utility::isDialableNumber(QString::fromLatin1(dialled))) {
        refuseTooLong(dialled.size());
        return;
    }
    const auto* chosen = qobject_cast<const listItem*>(device.value<QObject*>());
    if (!chosen)
        chosen = m_context->selectedPhoneDevice();
    if (!chosen)
        return;
    dial(dialled, chosen->id());
}

// Such a number would stall the SIP library for seconds to minutes.
void calls::refuseTooLong(qsizetype length)
{
    logger::instance()->warning(logger::classModule(this), QStringLiteral("number not dialled: too long"),
                                QString::number(length) + QStringLiteral(" characters"));
    const QJsonObject data{
        {QStringLiteral("itemId"), QString()},
        {QStringLiteral("itemType"), QStringLiteral("notification")},
        {QStringLiteral("headerText"), tr("Number not dialled")},
        {QStringLiteral("subHeaderText"),
         tr("A number longer than %1 characters is not dialled.").arg(utility::longestDialableNumber)},
        {QStringLiteral("iconName"), QStringLiteral("info.svg")},
        {QStringLiteral("buttonName"), QString()},
    };
    m_context->showNotification(QString(), QStringLiteral("default"), noticeTimeoutMs, data);
}

void calls::call(const QString& number)
{
    call(number, QVariant());
}

void calls::dial(const QByteArray& number, const QString& deviceId)
{
    if (deviceId == m_provisionedAccountId) {
        if (zuv::sip* facade = m_context->softphone())
            facade->makeCall(QString::fromUtf8(number));
        return;
    }
    restAPIManager* rest = m_context->rest();
    if (!rest)
        return;
    // The platform's snapshot brings the call.
    const QUrl url = apiUrl::build({QStringLiteral("account"), deviceId, QStringLiteral("call")});
    rest->send(std::make_unique<networkRequest>(QNetworkAccessManager::PostOperation, QNetworkRequest(url),
                                                "exten=" + number));
}

void calls::activateClientAndCall(const QString& number)
{
    m_context->raiseWindow();
    call(QString::fromUtf8(normalised(number)));
}

void calls::callDefaultNumber()
{
    if (const QString number = dialTarget::numberOf(m_context->selectedContact()); !number.isEmpty())
        call(number);
}

void calls::qmlAnswerSelectedOrFirstIncomingCall()
{
    const auto incoming = [](zuv::call* item) {
        item->ringChannels()->invalidate();
        return item->isIncoming();
    };
    if (zuv::call* chosen = selectedCall(); chosen && incoming(chosen)) {
        chosen->answer();
        return;
    }
    for (int row = 0; row < m_calls->count(); ++row) {
        const callPointer item = callAt(row);
        if (item && incoming(item.data())) {
            item->answer();
            return;
        }
    }
}

void calls::qmlHangupSelectedOrFirstCall()
{
    if (zuv::call* chosen = selectedCall()) {
        chosen->hangup();
        return;
    }
    if (const callPointer first = callAt(0))
        first->hangup();
}

void calls::selectedPhoneDeviceChanged()
{
    if (zuvPref::user* shared = m_context->sharedUser())
        shared->setSelectedPhoneDeviceId(m_context->selectedPhoneDeviceId());
    processPendingActions();
}

// Every removal re-enters through the queue's countChanged, so the walk
// reads the length afresh and skips rows that are gone. Without a selected
// device the actions wait for selectedPhoneDeviceChanged.
void calls::processPendingActions()
{
    zuv::list* queue = m_context->pendingActions();
    const listItem* device = m_context->selectedPhoneDevice();
    if (!queue || !device)
        return;
    const bool callsWait = waitsForProvisioning(device);
    for (int row = queue->count() - 1; row >= 0; --row) {
        const auto action = queue->getAt(row).objectCast<pendingCmdlAction>();
        if (!action)
            continue;
        const QString type = action->type();
        if (type == QLatin1String("call") && !callsWait)
            call(action->data());
        else if (type == QLatin1String("hangup"))
            qmlHangupSelectedOrFirstCall();
        else
            continue;
        queue->remove(row);
    }
}

// Before the provisioning's first answer the softphone's own device is not
// known, and a call from it would go to the platform instead of the
// softphone. A desk phone never waits for it.
bool calls::waitsForProvisioning(const listItem* device) const
{
    const auto* phone = qobject_cast<const phoneDevice*>(device);
    return m_awaitingProvisioning && phone && phone->deviceType() == QLatin1String("SIP");
}

// ---------------------------------------------------------------------------
// Phone devices and caller IDs

void calls::parseAccounts(const QByteArray& body)
{
    zuvPref::user* shared = m_context->sharedUser();
    if (!shared) {
        logger::instance()->warning(logger::classModule(this),
                                    QStringLiteral("user/accounts reply: no shared user, skipping phone device setup"),
                                    QString());
        return;
    }
    zuv::list* devices = m_context->phoneDevices();
    if (!devices)
        return;
    const QString remembered = shared->selectedPhoneDeviceId();
    devices->clear();
    for (const QJsonValue& value : QJsonDocument::fromJson(body).array()) {
        auto device = QSharedPointer<phoneDevice>::create();
        device->parseFromJSON(value.toObject());
        devices->append(device);
    }
    m_context->setSelectedPhoneDevice(deviceToSelect(remembered));
}

QSharedPointer<listItem> calls::deviceToSelect(const QString& remembered) const
{
    const zuv::list& devices = *m_context->phoneDevices();
    QSharedPointer<listItem> softphone;
    QSharedPointer<listItem> known;
    for (int row = 0; row < devices.count(); ++row) {
        const auto device = devices.getAt(row).objectCast<phoneDevice>();
        if (!device)
            continue;
        if (device->id() == remembered)
            known = device;
        if (!softphone && device->deviceType() == QLatin1String("SIP"))
            softphone = device;
    }
    return known ? known : softphone;
}

void calls::parseCallerIds(const QByteArray& body)
{
    zuv::list* numbers = m_context->outgoingNumbers();
    if (!numbers)
        return;
    numbers->clear();
    for (const QJsonValue& value : QJsonDocument::fromJson(body).array()) {
        auto number = QSharedPointer<outgoingNumber>::create(m_context);
        number->parseFromJSON(value.toObject());
        numbers->append(number);
    }
    const directoryEntry* own = m_context->ownUser();
    if (m_context->selectedOutgoingNumber() || !own)
        return;
    QSharedPointer<listItem> chosen = numbers->getById(own->nextCallCallerId());
    if (!chosen)
        chosen = numbers->getById(own->forcedCallerId());
    m_context->setSelectedOutgoingNumber(chosen);
}

void calls::onUserUpdate(const QJsonObject& payload)
{
    directoryEntry* own = m_context->ownUser();
    if (!own || !payload.contains(QStringLiteral("force_callerid_pbx_did_id"))
        || utility::parseString(payload.value(QStringLiteral("id"))) != own->baseId())
        return;
    const QString forced = utility::parseString(payload.value(QStringLiteral("force_callerid_pbx_did_id")));
    const zuv::list* numbers = m_context->outgoingNumbers();
    const QSharedPointer<listItem> number = numbers ? numbers->getById(forced) : nullptr;
    m_context->setSelectedOutgoingNumber(number);
    own->setForcedCallerId(number ? forced : QStringLiteral("0"));
}

void calls::onCalleridNextCall(const QJsonObject& payload)
{
    const directoryEntry* own = m_context->ownUser();
    if (!own || !payload.contains(QStringLiteral("pbx_did_id"))
        || utility::parseString(payload.value(QStringLiteral("pbx_user_id"))) != own->baseId())
        return;
    const QString chosen = utility::parseString(payload.value(QStringLiteral("pbx_did_id")));
    const zuv::list* numbers = m_context->outgoingNumbers();
    if (chosen.isEmpty()) {
        const listItem* previous = m_context->previousSelectedOutgoingNumber();
        m_context->setSelectedOutgoingNumber(previous && numbers ? numbers->getById(previous->id()) : nullptr);
        m_context->setPreviousSelectedOutgoingNumber(nullptr);
        return;
    }
    if (const QSharedPointer<listItem> number = numbers ? numbers->getById(chosen) : nullptr)
        m_context->setSelectedOutgoingNumber(number);
}

} // namespace zuv
