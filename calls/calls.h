#pragma once

#include "app/base/listproxy.h"
#include "calls/callscontext.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QSharedPointer>
#include <QString>
#include <QWeakPointer>

#include <functional>
#include <map>
#include <memory>

namespace zuv {

class call;
class list;
class timer;
class websocket;

// The calls manager: keeps the application's call list in step with the
// platform's snapshots (the start-up list and every "UserCalls" push), owns
// the views of live calls and of merge partners, keeps one live call per
// phone device, follows live transcriptions and answers the notification
// buttons. The application hands down the hub's call list and reacts to
// callDetailsRequested by selecting the call and opening its details.
class calls : public QObject
{
    Q_OBJECT
    Q_PROPERTY(zuv::calls::Status status READ status NOTIFY statusChanged)
    // Calls offered as partners for merge and conference.
    Q_PROPERTY(zuv::listProxy* inactiveCalls READ inactiveCalls CONSTANT)
    // Some listed call has a live transcript.
    Q_PROPERTY(bool transcriptionStarted READ transcriptionStarted NOTIFY transcriptionStartedChanged)

public:
    enum Status
    {
        BrowseCallersError = 0,
        ProvisioningError = 1,
        CallError = 2,
        ChannelHangupError = 3,
        ChannelHoldError = 4,
    };
    Q_ENUM(Status)

    // context and callList (the hub's call list, which the items of
    // context also read) must outlive the manager; events may be null.
    calls(const zuv::callsContext* context, zuv::list* callList, zuv::websocket* events, QObject* parent = nullptr);
    ~calls() override;

    Status status() const { return m_status; }
    zuv::listProxy* inactiveCalls() { return &m_inactiveCalls; }
    bool transcriptionStarted() const;

    // Adds a call of the softphone's own that the platform may not list
    // yet: snapshots keep it until one lists it (then it is merged as any
    // other) or forgetSoftphoneCall drops it.
    void addSoftphoneCall(const QSharedPointer<zuv::call>& item);
    // The engine ended the call: it goes from the list.
    void forgetSoftphoneCall(const QSharedPointer<zuv::call>& item);

public Q_SLOTS:
    // The start-up requests; a failed one is sent again after a growing pause.
    void init();
    // The application's selected call changed: the live-call rule runs
    // once the change has settled.
    void selectedCallChanged();
    // A button of a desktop notification was pressed.
    void notificationUiEvent(const QString& itemId, const QString& itemType, const QJsonObject& data);

Q_SIGNALS:
    void statusChanged();
    void transcriptionStartedChanged();
    // A listed call announced that it rings.
    void newIncomingCall();
    // The user's preference asks for this call's details to be shown.
    void callDetailsRequested(zuv::call* item);

private Q_SLOTS:
    void parseCalls(const QJsonObject& object);
    void handleCallsHolding();

private:
    using callPointer = QSharedPointer<zuv::call>;
    // A start-up request: the path's segments and what handles the body.
    struct startupRequest
    {
        QStringList segments;
        std::function<void(const QByteArray&)> onReply;
        int attempts = 0;
        std::unique_ptr<zuv::timer> retry;
    };

    bool filterActiveCalls(int row) const;
    bool filterInactiveCalls(int row) const;
    callPointer callAt(int row) const;
    callPointer findByGuid(const QString& guid) const;
    zuv::call* selectedCall() const;

    void mergeRecord(const QString& guid, const QJsonObject& record);
    void adopt(const callPointer& item);
    // Unmatched softphone calls survive the snapshot that did not list them.
    void keepUnlistedSoftphoneCalls();
    void applyShowInteractionsTrigger(const callPointer& item);
    void openWhenAnswered(const callPointer& item, const QString& direction);
    void open(zuv::call* item);

    void segmentAdded(const QJsonObject& payload);
    void transcriptionStartedEvent(const QJsonObject& payload);

    void send(startupRequest& request);
    void scheduleRetry(startupRequest& request);

    const zuv::callsContext* m_context;
    zuv::list* m_calls;
    zuv::listProxy m_activeCalls;
    zuv::listProxy m_inactiveCalls;
    Status m_status = BrowseCallersError;
    // Softphone calls no snapshot has listed yet.
    QList<QWeakPointer<zuv::call>> m_unlisted;
    // Per call, the automatic-opening triggers already applied to it.
    QHash<const zuv::call*, QSet<QString>> m_appliedTriggers;
    // By path; kept so that a retry never outlives the manager.
    std::map<QString, startupRequest> m_startup;
};

} // namespace zuv
