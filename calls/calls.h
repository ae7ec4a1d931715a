#pragma once

#include "base/listproxy.h"
#include "calls/callscontext.h"
#include "calls/mark2dial.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWeakPointer>

#include <functional>
#include <map>
#include <memory>

namespace zuv {

class call;
class callIndex;
class channel;
class list;
class timer;
class websocket;

// The calls manager: keeps the application's call list in step with the
// platform's snapshots (the start-up list and every "UserCalls" push), owns
// the views of live calls and of merge partners, keeps one live call per
// phone device, follows live transcriptions and answers the notification
// buttons. It also registers the softphone from the provisioning, mirrors
// the softphone's own calls into the list, places calls (softphone or desk
// phone), runs the command line's pending actions and keeps the phone
// devices and caller IDs with their selections. The application hands down
// the hub's lists and selections through the context, connects the hub's
// change signals to the public slots, and reacts to callDetailsRequested by
// selecting the call and opening its details.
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

    QString provisionedAccountId() const { return m_provisionedAccountId; }
    bool provisioned() const { return m_provisioned; }
    zuv::mark2dial* markToDial() { return &m_mark2dial; }

public Q_SLOTS:
    // The start-up requests; a failed one is sent again after a growing pause.
    void init();
    // The application's selected call changed: the live-call rule runs
    // once the change has settled.
    void selectedCallChanged();
    // A button of a desktop notification was pressed.
    void notificationUiEvent(const QString& itemId, const QString& itemType, const QJsonObject& data);
    // The application's selected phone device changed: it is remembered,
    // and pending actions waiting for a device run.
    void selectedPhoneDeviceChanged();
    // The application's queue of pending actions changed.
    void processPendingActions();

    // Dials from the device (a phone device item; anything else: the
    // selected one); the softphone's own account dials through the engine,
    // any other device through the platform.
    void call(const QString& number, const QVariant& device);
    void call(const QString& number);
    // A number marked somewhere on the desktop: the window comes up and
    // the number is dialled.
    void activateClientAndCall(const QString& number);
    // The selected directory entry's extension or first number.
    void callDefaultNumber();
    void qmlAnswerSelectedOrFirstIncomingCall();
    void qmlHangupSelectedOrFirstCall();

Q_SIGNALS:
    void statusChanged();
    void transcriptionStartedChanged();
    // A listed call announced that it rings.
    void newIncomingCall();
    // The user's preference asks for this call's details to be shown.
    void callDetailsRequested(zuv::call* item);

private Q_SLOTS:
    void sipCallAnswered(int callId, bool isOutgoing);
    void sipCallHangup(int callId, bool isOutgoing, bool isRejected);
    void sipCallInitialized(int callId, int accountId, const QString& number);
    void sipCallIncoming(int callId, int accountId, const QString& guid, const QString& channelId,
                         const QString& name, const QString& number);
    void parseCalls(const QJsonObject& object);
    void parseProvisioning(const QJsonObject& object);
    void handleCallsHolding();

private:
    using callPointer = QSharedPointer<zuv::call>;
    // A start-up request: the path's segments and what handles the body.
    struct startupRequest
    {
        QStringList segments;
        std::function<void(const QByteArray&)> onReply;
        // Before each retry; may be empty.
        std::function<void()> onFailure;
        int attempts = 0;
        std::unique_ptr<zuv::timer> retry;
    };

    bool filterActiveCalls(int row) const;
    bool filterInactiveCalls(int row) const;
    callPointer callAt(int row) const;
    callPointer findByGuid(const QString& guid) const;
    zuv::call* selectedCall() const;

    void mergeRecord(callIndex& index, const QString& guid, const QJsonObject& record);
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
    void startupGet(const QString& path, std::function<void(const QByteArray&)> onReply,
                    std::function<void()> onFailure = {});
    void endProvisioningWait();
    bool waitsForProvisioning(const zuv::listItem* device) const;
    void followShortcut();

    // A call of the softphone's own, before the platform lists it.
    callPointer createSipCall(int callId, const QString& channelId);
    QSharedPointer<zuv::channel> createSipChannel(int callId, const QString& channelId, int status) const;
    void addIncomingLeg(const callPointer& item, int callId, const QString& channelId, const QString& name,
                        const QString& number);
    void dial(const QByteArray& number, const QString& deviceId);
    // Logs the refusal and tells the user.
    void refuseTooLong(qsizetype length);

    void parseAccounts(const QByteArray& body);
    void parseCallerIds(const QByteArray& body);
    // The remembered device when listed, else the first softphone ("SIP"),
    // else none.
    QSharedPointer<zuv::listItem> deviceToSelect(const QString& remembered) const;
    void onUserUpdate(const QJsonObject& payload);
    void onCalleridNextCall(const QJsonObject& payload);

    // Hang-up automations and CRM hooks run once per call: what ran for a
    // call whose item went is kept by GUID and handed to a later item of it.
    void carryOver(const callPointer& item);
    void remember(const QString& guid, const QSet<QString>& ranAutomations);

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
    zuv::mark2dial m_mark2dial;
    QMetaObject::Connection m_shortcutWatch;
    QString m_provisionedAccountId;
    bool m_provisioned = false;
    // From init until the provisioning's first reply or failure.
    bool m_awaitingProvisioning = false;
    // Calls that went, oldest first, with the automations that ran for them.
    QStringList m_endedOrder;
    QHash<QString, QSet<QString>> m_ended;
};

} // namespace zuv
