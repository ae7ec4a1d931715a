#pragma once

#include "backend/notificationhandler.h"
#include "base/listproxy.h"
#include "calls/callendnotices.h"
#include "calls/callscontext.h"
#include "calls/callsdialler.h"
#include "calls/callsprovisioning.h"
#include "calls/callssnapshot.h"
#include "calls/callssoftphone.h"
#include "calls/callsstartup.h"
#include "calls/mark2dial.h"

#include <QJsonObject>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QVariant>

namespace zuv {

class call;
class list;
class websocket;

// The calls manager: what QML, the hub and the other layers use of the
// calls layer. It owns the views of live calls and of merge partners, keeps
// one live call per phone device and answers the notification buttons; its
// parts do the rest. callsSnapshot keeps the call list in step with the
// platform's snapshots (the start-up list and every "UserCalls" push) and
// transcription events, callsSoftphone mirrors the softphone's own calls into
// the list, callsProvisioning registers the softphone and keeps the phone
// devices and caller IDs with their selections, callsDialler places calls
// (softphone or desk phone) and runs the command line's pending actions,
// callEndNotices tells why the softphone's calls ended. The
// calls feature holds it and its lists and selections (the context), and
// connects its selections' change signals to the public slots; the
// application reacts to callDetailsRequested by selecting the call and
// opening its details, and to windowRaiseRequested.
class calls : public QObject, public zuv::notificationHandler
{
    Q_OBJECT
    Q_PROPERTY(zuv::calls::Status status READ status NOTIFY statusChanged)
    // Calls offered as partners for merge and conference.
    Q_PROPERTY(zuv::listProxy* inactiveCalls READ inactiveCalls CONSTANT)
    // Some listed call has a live transcript.
    Q_PROPERTY(bool transcriptionStarted READ transcriptionStarted NOTIFY transcriptionStartedChanged)
    // Why the softphone's last call ended, while the window tells it.
    Q_PROPERTY(zuv::callEndNotices* endNotices READ endNotices CONSTANT)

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

    // context, whose lists the manager fills, must outlive the manager;
    // events may be null.
    calls(zuv::callsContext* context, zuv::websocket* events, QObject* parent = nullptr);
    ~calls() override;

    Status status() const { return m_status; }
    zuv::listProxy* inactiveCalls() { return &m_inactiveCalls; }
    zuv::callEndNotices* endNotices() { return &m_endNotices; }
    bool transcriptionStarted() const;

    // Adds a call of the softphone's own that the platform may not list
    // yet: snapshots keep it until one lists it (then it is merged as any
    // other) or forgetSoftphoneCall drops it.
    void addSoftphoneCall(const QSharedPointer<zuv::call>& item);
    // The engine ended the call: it goes from the list.
    void forgetSoftphoneCall(const QSharedPointer<zuv::call>& item);

    QString provisionedAccountId() const { return m_provisioning.accountId(); }
    bool provisioned() const { return m_provisioning.provisioned(); }
    zuv::mark2dial* markToDial() { return m_dialler.markToDial(); }

public Q_SLOTS:
    // The start-up requests; a failed one is sent again after a growing pause.
    void init();
    // The application's selected call changed: the live-call rule runs
    // once the change has settled.
    void selectedCallChanged();
    // A button of an incoming-call notice was pressed.
    void actOnNotification(zuv::NotificationOrigin::Enum origin, const QString& itemId,
                           zuv::NotificationAction::Enum action, const QString& text) override;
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
    // A call joined the list: its signals are connected for the first time.
    void callAdopted(zuv::call* item);
    // A number marked on the desktop is dialled: the main window comes up.
    void windowRaiseRequested();
    // The provisioning named the assistant's provider key and model.
    void assistantProvisioned(const QString& key, const QString& model);

private:
    using callPointer = QSharedPointer<zuv::call>;

    // What the next turn of the loop checks once, however many changes
    // asked for it meanwhile.
    enum PendingCheck { HoldingCheck = 1, TranscriptionCheck = 2 };

    bool filterActiveCalls(int row) const;
    bool filterInactiveCalls(int row) const;
    void queueCheck(PendingCheck check);
    void runPendingChecks();
    void handleCallsHolding();
    zuv::call* selectedCall() const;

    zuv::callsContext* m_context;
    zuv::list* m_calls;
    zuv::callsStartup m_startup;
    zuv::callsProvisioning m_provisioning;
    zuv::callsSnapshot m_snapshot;
    zuv::callsSoftphone m_softphone;
    zuv::callsDialler m_dialler;
    zuv::callEndNotices m_endNotices;
    zuv::listProxy m_activeCalls;
    zuv::listProxy m_inactiveCalls;
    Status m_status = BrowseCallersError;
    int m_pendingChecks = 0;
};

} // namespace zuv
