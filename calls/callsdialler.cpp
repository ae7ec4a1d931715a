/*
 * Reduces a number to its dialled form, checks it and places the call either in the softphone
 * engine or by a POST to the platform, depending on whether the chosen device is the provisioned
 * softphone account. The hotkey, the default number and the pending command line actions all end
 * in call(), so they share its checks and its fallback to the selected device. The pending queue
 * is walked again whenever its count changes, and actions that cannot run yet stay in it.
 */
#include "calls/callsdialler.h"

#include "backend/apiurl.h"
#include "backend/networkrequest.h"
#include "backend/restapimanager.h"
#include "base/list.h"
#include "base/logger.h"
#include "base/pendingcmdlaction.h"
#include "base/utility.h"
#include "calls/callscontext.h"
#include "calls/callsprovisioning.h"
#include "calls/dialtarget.h"
#include "settings/shortcut.h"
#include "settings/user.h"
#include "sip/sip.h"

#include <QJsonObject>

namespace zuv {

namespace {

// How long the notice of a number that is not dialled stays.
constexpr int failureNoticeTimeoutMs = 7000;

// Trimmed, the part after a scheme, "+" as "00", then only digits and "*".
QByteArray dialledForm(const QString& number)
{
    // By these rules "+49 30 12" becomes "00493012". A second pass leaves that unchanged, which
    // matters because activateClientAndCall() hands call() a number already in this form.
    return utility::sanitizePhoneNumber(number, true, false);
}

} // namespace

callsDialler::callsDialler(const callsContext& context, const callsProvisioning& provisioning,
                           const QString& logModule, QObject* parent)
    : QObject(parent)
    , m_context(context)
    , m_provisioning(provisioning)
    , m_logModule(logModule)
{
    connect(&m_mark2dial, &mark2dial::callNumberDetected, this, &callsDialler::activateClientAndCall,
            Qt::UniqueConnection);
    // The context may have no queue; then no pending actions are run.
    if (zuv::list* pending = m_context.pendingActions())
        connect(pending, &list::countChanged, this, &callsDialler::processPendingActions);
}

void callsDialler::followShortcut()
{
    const zuvPref::user* shared = m_context.sharedPreferences();
    zuvPref::shortcut* hotkey = shared ? shared->findShortcut(QStringLiteral("callGlobalSelectedNumber")) : nullptr;
    if (!hotkey)
        return;
    // Applied at once, because dataChanged only reports later changes.
    m_mark2dial.setShortcutSequence(hotkey->sequence());
    // Drops the watch of an earlier call, so that following again leaves one connection; on the
    // first call there is nothing to disconnect.
    disconnect(m_shortcutWatch);
    m_shortcutWatch = connect(hotkey, &zuvPref::shortcut::dataChanged, this,
                              [this, hotkey] { m_mark2dial.setShortcutSequence(hotkey->sequence()); });
}

void callsDialler::call(const QString& number, const QVariant& device)
{
    const QByteArray dialled = dialledForm(number);
    // Text that is no phone number is dropped silently, whereas a number that is merely too long
    // is reported to the user.
    if (!utility::isPhoneNumber(QString::fromLatin1(dialled)))
        return;
    if (!utility::isDialableNumber(QString::fromLatin1(dialled))) {
        refuseTooLong(dialled.size());
        return;
    }
    // An empty QVariant or an object of another type casts to null, and the selected device takes
    // its place.
    const auto* chosen = qobject_cast<const listItem*>(device.value<QObject*>());
    if (!chosen)
        chosen = m_context.selectedPhoneDevice();
    if (!chosen)
        return;
    dial(dialled, chosen->id());
}

// Such a number would stall the SIP library for seconds to minutes.
void callsDialler::refuseTooLong(qsizetype length)
{
    // Only the length is logged, not the number.
    logger::instance()->warning(m_logModule, QStringLiteral("number not dialled: too long"),
                                QString::number(length) + QStringLiteral(" characters"));
    const QJsonObject data{
        {QStringLiteral("itemId"), QString()},
        {QStringLiteral("headerText"), tr("Number not dialled")},
        {QStringLiteral("subHeaderText"),
         tr("A number longer than %1 characters is not dialled.").arg(utility::longestDialableNumber)},
        {QStringLiteral("iconName"), QStringLiteral("info.svg")},
        {QStringLiteral("buttonName"), QString()},
    };
    m_context.showNotification(QString(), QStringLiteral("default"), failureNoticeTimeoutMs, data);
}

void callsDialler::dial(const QByteArray& number, const QString& deviceId)
{
    // The account id is empty until a provisioning reply names it. Up to then the softphone's
    // device does not match here and would take the platform route, which is why
    // processPendingActions() holds such calls back.
    if (deviceId == m_provisioning.accountId()) {
        // Without an engine the call is dropped; it does not fall back to the platform.
        if (zuv::sip* facade = m_context.softphone())
            facade->makeCall(QString::fromUtf8(number));
        return;
    }
    restAPIManager* rest = m_context.rest();
    if (!rest)
        return;
    // The platform's snapshot brings the call.
    const QUrl url = apiUrl::build({QStringLiteral("account"), deviceId, QStringLiteral("call")});
    // The number needs no form encoding, as call() has left just digits and "*" in it.
    rest->send(std::make_unique<networkRequest>(QNetworkAccessManager::PostOperation, QNetworkRequest(url),
                                                "exten=" + number));
}

void callsDialler::activateClientAndCall(const QString& number)
{
    // Raised before the checks in call(), so the window comes up even when the number is then
    // refused.
    Q_EMIT windowRaiseRequested();
    call(QString::fromUtf8(dialledForm(number)), QVariant());
}

void callsDialler::callDefaultNumber()
{
    if (const QString number = dialTarget::numberOf(m_context.selectedContact()); !number.isEmpty())
        call(number, QVariant());
}

// Every removal re-enters through the queue's countChanged, so the walk
// reads the length afresh and skips rows that are gone. Without a selected
// device the actions wait for the next selection.
void callsDialler::processPendingActions()
{
    zuv::list* queue = m_context.pendingActions();
    const listItem* device = m_context.selectedPhoneDevice();
    if (!queue || !device)
        return;
    const bool callsWait = m_provisioning.delaysCallsFrom(device);
    // With three waiting hangups, removing row 2 starts a nested walk that handles rows 1 and 0;
    // the outer walk then finds those rows gone and ends.
    for (int row = queue->count() - 1; row >= 0; --row) {
        const auto action = queue->getAt(row).objectCast<pendingCmdlAction>();
        if (!action)
            continue;
        const QString type = action->type();
        // A call that has to wait fails this test, falls through to the last branch and keeps its
        // row, while a hangup beside it still runs.
        if (type == QLatin1String("call") && !callsWait)
            call(action->data(), QVariant());
        else if (type == QLatin1String("hangup"))
            Q_EMIT hangupRequested();
        else
            continue;
        queue->remove(row);
    }
}

} // namespace zuv
