/*
 * Turns the platform's replies into the softphone account, the device list and the caller-ID list,
 * and keeps a selection in each list. The account reply and the device reply may come in either
 * order, so both paths try to mark the softphone's own device. While the first account reply is
 * awaited, calls from a softphone device are reported as delayed. Websocket events later move the
 * caller-ID selection, but only those that carry the signed-in user's id.
 */
#include "calls/callsprovisioning.h"

#include "backend/websocket.h"
#include "base/list.h"
#include "base/logger.h"
#include "base/utility.h"
#include "calls/callscontext.h"
#include "calls/callsstartup.h"
#include "calls/directoryentry.h"
#include "calls/outgoingnumber.h"
#include "calls/phonedevice.h"
#include "settings/user.h"
#include "sip/sip.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace zuv {

namespace {

// Used only when the token has no "41" field; a field that is present, even null, goes through
// parseString instead.
const QString defaultAssistantModel = QStringLiteral("gpt-5.4-mini");

} // namespace

callsProvisioning::callsProvisioning(callsContext& context, callsStartup& startup, websocket* events,
                                     const QString& logModule, QObject* parent)
    : QObject(parent)
    , m_context(context)
    , m_startup(startup)
    , m_logModule(logModule)
{
    if (events) {
        connect(events, &websocket::userUpdateEvent, this, &callsProvisioning::onUserUpdate);
        connect(events, &websocket::calleridNextCallEvent, this, &callsProvisioning::onCalleridNextCall);
    }
}

void callsProvisioning::request()
{
    if (m_provisioned)
        return;
    // Set before the request goes out, so that an answer given at once still finds a wait to end.
    m_awaiting = true;
    m_startup.get(
        QStringLiteral("user/provisioning"),
        [this](const QByteArray& body) {
            // Parsing comes before endWait(), so listeners of waitEnded already see the account
            // id. A body that is no JSON object yields an empty object, fails the completeness
            // check and still ends the wait.
            parse(QJsonDocument::fromJson(body).object());
            endWait();
        },
        [this] { endWait(); });
}

// A refused provisioning is asked again and again: calls that waited for
// its first answer go ahead without the softphone.
void callsProvisioning::endWait()
{
    if (!m_awaiting)
        return;
    // Cleared before the signal, because a listener that asks delaysCallsFrom() must get false by
    // then.
    m_awaiting = false;
    Q_EMIT waitEnded();
}

bool callsProvisioning::delaysCallsFrom(const listItem* device) const
{
    // A null device or an item that is no phone device casts to null and is not delayed.
    const auto* phone = qobject_cast<const phoneDevice*>(device);
    return m_awaiting && phone && phone->deviceType() == QLatin1String("SIP");
}

void callsProvisioning::parse(const QJsonObject& object)
{
    // A second reply that arrives after success must not create the account again.
    if (m_provisioned)
        return;
    // Stored ahead of the checks below, so the id can be known while m_provisioned is still false.
    // A reply without the field keeps the earlier id.
    if (object.contains(QStringLiteral("pbx_account_id")))
        m_accountId = utility::parseString(object.value(QStringLiteral("pbx_account_id")));
    const QJsonObject token = object.value(QStringLiteral("token")).toObject();
    const QString key = utility::parseString(token.value(QStringLiteral("32")));
    // Sent before the account is checked, so the assistant gets its key even from a reply whose
    // softphone data is incomplete.
    if (!key.isEmpty()) {
        const QJsonValue model = token.value(QStringLiteral("41"));
        Q_EMIT assistantProvisioned(key, model.isUndefined() ? defaultAssistantModel : utility::parseString(model));
    }
    const auto text = [&object](const char* name) { return utility::parseString(object.value(QLatin1String(name))); };
    const QString host = text("hostname");
    const QString user = text("username");
    const QString password = text("password");
    const QString srtp = text("srtp");
    const QString transport = text("transport");
    // The fallback -1 marks a missing port, which the check below refuses.
    const int port = utility::parseInt(object.value(QStringLiteral("port")), -1);
    // Never the values: the password and the key are secrets.
    if (host.isEmpty() || user.isEmpty() || password.isEmpty() || srtp.isEmpty() || transport.isEmpty()
        || port == -1) {
        logger::instance()->warning(m_logModule, QStringLiteral("provisioning error"), QString());
        return;
    }
    zuv::sip* facade = m_context.softphone();
    // Without an engine m_provisioned stays false, and a later request() asks the platform again.
    if (!facade)
        return;
    facade->createAccount(host, user, password, srtp, transport, port);
    // Must be set before markOwnSoftphone(), which does nothing while it is false.
    m_provisioned = true;
    markOwnSoftphone();
}

void callsProvisioning::markOwnSoftphone() const
{
    const zuv::list* devices = m_context.phoneDevices();
    if (!m_provisioned || !devices)
        return;
    // If the devices are not listed yet, nothing is found here and parseAccounts() repeats the
    // marking once it has filled the list.
    if (const auto own = devices->getById(m_accountId).objectCast<phoneDevice>())
        own->setOwnSoftphone(true);
}

// ---------------------------------------------------------------------------
// Phone devices and caller IDs

void callsProvisioning::parseAccounts(const QByteArray& body)
{
    zuvPref::user* shared = m_context.sharedPreferences();
    if (!shared) {
        logger::instance()->warning(m_logModule,
                                    QStringLiteral("user/accounts reply: no shared user, skipping phone device setup"),
                                    QString());
        return;
    }
    zuv::list* devices = m_context.phoneDevices();
    if (!devices)
        return;
    // Copied before the list is emptied, so a selection change that clear() sets off cannot alter
    // the id to look for.
    const QString remembered = shared->selectedPhoneDeviceId();
    devices->clear();
    for (const QJsonValue& value : QJsonDocument::fromJson(body).array()) {
        auto device = QSharedPointer<phoneDevice>::create();
        device->parseFromJSON(value.toObject());
        devices->append(device);
    }
    // The devices were just created anew, so the mark has to be set again, and before one of them
    // is selected.
    markOwnSoftphone();
    m_context.setSelectedPhoneDevice(deviceToSelect(remembered));
}

QSharedPointer<listItem> callsProvisioning::deviceToSelect(const QString& remembered) const
{
    // The list must exist; parseAccounts() has checked it before calling.
    const zuv::list& devices = *m_context.phoneDevices();
    QSharedPointer<listItem> softphone;
    QSharedPointer<listItem> known;
    for (int row = 0; row < devices.count(); ++row) {
        const auto device = devices.getAt(row).objectCast<phoneDevice>();
        if (!device)
            continue;
        // With remembered id "7" and the devices "3" (SIP) and "7" (a desk phone), "7" is
        // selected; were "7" not listed, it would be "3".
        if (device->id() == remembered)
            known = device;
        if (!softphone && device->deviceType() == QLatin1String("SIP"))
            softphone = device;
    }
    return known ? known : softphone;
}

void callsProvisioning::rememberSelectedDevice()
{
    if (zuvPref::user* shared = m_context.sharedPreferences())
        shared->setSelectedPhoneDeviceId(m_context.selectedPhoneDeviceId());
}

void callsProvisioning::parseCallerIds(const QByteArray& body)
{
    zuv::list* numbers = m_context.outgoingNumbers();
    if (!numbers)
        return;
    numbers->clear();
    for (const QJsonValue& value : QJsonDocument::fromJson(body).array()) {
        auto number = QSharedPointer<outgoingNumber>::create(&m_context);
        number->parseFromJSON(value.toObject());
        numbers->append(number);
    }
    const directoryEntry* own = m_context.ownUser();
    // A selection already made outlives the reload; the user's stored ids only fill an empty one.
    if (m_context.selectedOutgoingNumber() || !own)
        return;
    // The caller ID for the next call goes before the forced one. If neither is listed, no number
    // is selected.
    QSharedPointer<listItem> chosen = numbers->getById(own->nextCallCallerId());
    if (!chosen)
        chosen = numbers->getById(own->forcedCallerId());
    m_context.setSelectedOutgoingNumber(chosen);
}

void callsProvisioning::onUserUpdate(const QJsonObject& payload)
{
    directoryEntry* own = m_context.ownUser();
    // The field must be present, since an update about something else would otherwise read as an
    // empty id and clear the selection.
    if (!own || !payload.contains(QStringLiteral("force_callerid_pbx_did_id"))
        || utility::parseString(payload.value(QStringLiteral("id"))) != own->baseId())
        return;
    const QString forced = utility::parseString(payload.value(QStringLiteral("force_callerid_pbx_did_id")));
    const zuv::list* numbers = m_context.outgoingNumbers();
    const QSharedPointer<listItem> number = numbers ? numbers->getById(forced) : nullptr;
    m_context.setSelectedOutgoingNumber(number);
    // An id that is not in the list counts as not forced: for an unlisted "12" the selection is
    // cleared and "0" is stored.
    own->setForcedCallerId(number ? forced : QStringLiteral("0"));
}

void callsProvisioning::onCalleridNextCall(const QJsonObject& payload)
{
    const directoryEntry* own = m_context.ownUser();
    if (!own || !payload.contains(QStringLiteral("pbx_did_id"))
        || utility::parseString(payload.value(QStringLiteral("pbx_user_id"))) != own->baseId())
        return;
    const QString chosen = utility::parseString(payload.value(QStringLiteral("pbx_did_id")));
    const zuv::list* numbers = m_context.outgoingNumbers();
    if (chosen.isEmpty()) {
        // An empty id ends the choice for the next call and brings back the number before it. That
        // number is looked up again by id, because the list may have been refilled since.
        const listItem* previous = m_context.previousSelectedOutgoingNumber();
        m_context.setSelectedOutgoingNumber(previous && numbers ? numbers->getById(previous->id()) : nullptr);
        // Used up here, so a second empty event selects no number.
        m_context.setPreviousSelectedOutgoingNumber(nullptr);
        return;
    }
    // An unlisted id leaves the selection as it is, unlike in onUserUpdate().
    if (const QSharedPointer<listItem> number = numbers ? numbers->getById(chosen) : nullptr)
        m_context.setSelectedOutgoingNumber(number);
}

} // namespace zuv
