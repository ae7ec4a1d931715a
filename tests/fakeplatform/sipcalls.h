#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <optional>

class callRoutes;
class provisioningRoute;
struct fakeRequest;

// The platform's view of the SIP calls its proxy relays (the demo's kamailio
// reports each INVITE, its answer and its end): a call of the provisioned
// softphone account is a call of the user the account belongs to, listed and
// pushed with a channel on that account as the platform lists it, the
// channel's "sip_callid" the SIP Call-ID. An outgoing one carries the
// program's call id of its X-PJSIP-CallId header in "pjsip_callid"; an
// incoming one whose X-GUID names a listed call is that call, otherwise a new
// ringing one. Calls of other SIP users are not the
// platform's and are left alone.
class sipCalls : public QObject
{
    Q_OBJECT

public:
    sipCalls(callRoutes* calls, const provisioningRoute* provisioning, QObject* parent = nullptr);

    // A report as form fields: "event" ("invite", "answered" or "ended") and
    // "callId" (the SIP Call-ID); an invite also has "from", "fromName" (the
    // From display name as sent, quotes and all), "to", and, when the request
    // has them, "pjsipCallId", "guid" and "channel". Returns the connections
    // the push reached (0 for a call that is not the platform's), or nothing
    // with an error text.
    std::optional<int> report(const fakeRequest& form, QString* error);
    // Forgets the calls it follows.
    void reset() { m_dialogs.clear(); }

private:
    // Where a SIP call is listed.
    struct listed
    {
        QString user;
        QString guid;
        QString channel;
    };

    std::optional<int> invite(const fakeRequest& form, const QString& callId, QString* error);
    std::optional<int> answered(const QString& callId, QString* error);
    std::optional<int> ended(const QString& callId, QString* error);

    callRoutes* m_calls;
    const provisioningRoute* m_provisioning;
    // SIP Call-ID -> the platform's call.
    QHash<QString, listed> m_dialogs;
};
