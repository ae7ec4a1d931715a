/*
 * Follows the softphone's signals to tell the user why a call ended. A party is remembered when
 * its call comes in or is set up, looked up and forgotten when the call ends, and put into a
 * notice that a timer clears. Without a softphone nothing is connected and the notice stays empty.
 */
#include "calls/callendnotices.h"

#include "base/list.h"
#include "calls/call.h"
#include "calls/callendnotice.h"
#include "calls/callscontext.h"
#include "sip/sip.h"

#include <QJsonObject>

namespace zuv {

namespace {

// How long a notice stays, in the window and on the desktop.
constexpr int noticeTimeoutMs = 7000;

} // namespace

callEndNotices::callEndNotices(const callsContext& context, const list& callList, QObject* parent)
    : QObject(parent)
    , m_context(context)
    , m_calls(callList)
{
    m_expiry.setSingleShot(true);
    m_expiry.setInterval(noticeTimeoutMs);
    connect(&m_expiry, &QTimer::timeout, this, &callEndNotices::dismiss);
    zuv::sip* softphone = m_context.softphone();
    if (!softphone)
        return;
    connect(softphone, &sip::callIncoming, this,
            [this](int callId, int, const QString&, const QString&, const QString& name, const QString& number) {
                remember(callId, name, number);
            });
    connect(softphone, &sip::callInitialized, this,
            [this](int callId, int, const QString& number) { remember(callId, QString(), number); });
    connect(softphone, &sip::callEnded, this, &callEndNotices::announce);
}

void callEndNotices::dismiss()
{
    m_expiry.stop();
    show(QString(), QString());
}

void callEndNotices::remember(int callId, const QString& name, const QString& number)
{
    m_parties.insert(callId, name.isEmpty() ? number : name);
}

void callEndNotices::announce(int callId, SipCallEnd::Enum reason, int status, const QString& phrase)
{
    // The party must be read before its entry is removed. The removal comes before the early
    // return, so an end that needs no word does not leave its entry behind.
    const QString party = callEndNotice::shownParty(partyOf(callId));
    m_parties.remove(callId);
    const QString why = callEndNotice::text(reason, status, phrase);
    if (why.isEmpty())
        return;
    const QString header = party.isEmpty() ? call::tr("Call ended") : call::tr("Call with %1 ended").arg(party);
    show(header, why);
    // Starting a running timer begins it anew, so a second end within the seven seconds gets its
    // full time.
    m_expiry.start();
    if (m_context.isWindowActive())
        return;
    const QJsonObject data{
        {"itemId", QString()},
        {"headerText", header},
        {"subHeaderText", why},
        {"iconName", "call.svg"},
        {"buttonName", QString()},
    };
    // No id of its own: every end is told, also of a call ended before.
    m_context.showNotification(QString(), QStringLiteral("default"), noticeTimeoutMs, data);
}

QString callEndNotices::partyOf(int callId) const
{
    // The row may be gone already or have nothing to show; both cases fall back to the remembered
    // party, which is empty for an unknown id.
    if (const QSharedPointer<call> row = call::findInList(m_calls, {}, {}, {}, callId)) {
        if (const QString shown = row->contactNameOrNumber(); !shown.isEmpty())
            return shown;
    }
    return m_parties.value(callId);
}

void callEndNotices::show(const QString& header, const QString& text)
{
    // An equal notice emits nothing, though announce() still restarts its time.
    if (m_header == header && m_text == text)
        return;
    m_header = header;
    m_text = text;
    Q_EMIT changed();
}

} // namespace zuv
