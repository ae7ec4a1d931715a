#pragma once

#include "base/timer.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QWeakPointer>

#include <memory>
#include <vector>

namespace zuv {

class call;
class callsContext;
class list;
class websocket;

// Keeps the call list in step with the platform: merges its snapshots (the
// start-up list and every "UserCalls" push) and its transcription events
// into the list, keeps the softphone's own calls until a snapshot lists
// them, and applies the user's automatic-opening preference to each call
// that joins the list.
class callsSnapshot : public QObject
{
    Q_OBJECT

public:
    using callPointer = QSharedPointer<zuv::call>;

    // context and callList must outlive the snapshot; events may be null;
    // logModule names the manager in the log.
    callsSnapshot(const zuv::callsContext& context, zuv::list& callList, zuv::websocket* events,
                  const QString& logModule, QObject* parent = nullptr);

    // Merges a snapshot: listed calls are updated or added, unlisted ones go.
    void merge(const QJsonObject& object);
    // Adds a call of the softphone's own that the platform may not list
    // yet: snapshots keep it until one lists it (then it is merged as any
    // other) or forgetSoftphoneCall drops it.
    void addSoftphoneCall(const callPointer& item);
    // The engine ended the call: it goes from the list.
    void forgetSoftphoneCall(const callPointer& item);

    callPointer callAt(int row) const;
    // Null for an empty GUID.
    callPointer findByGuid(const QString& guid) const;

Q_SIGNALS:
    // A listed call announced that it rings.
    void newIncomingCall();
    // A call's transcript may have started or stopped.
    void transcriptionsChanged();
    // The user's preference asks for this call's details to be shown.
    void callDetailsRequested(zuv::call* item);
    // A call joined the list and its signals are connected: the first time
    // for this call.
    void callAdopted(zuv::call* item);

private:
    // A snapshot listed the call: it is no softphone call waiting to be
    // listed, and it may announce that it rings.
    void listed(zuv::call& item);
    // The call's row among the softphone calls no snapshot listed; -1 when
    // it is not one.
    qsizetype unlistedRow(const zuv::call& item) const;
    void adopt(const callPointer& item);
    // Ends the legs after a grace period: the far end's BYE, which tells the
    // user why the call ended, usually follows the platform's end at once.
    void hangUpSoftphoneLegs(const QList<int>& sipCallIds);
    void hangUpNow(const QList<int>& sipCallIds, const zuv::timer* grace);
    // A softphone call of that id ended, or a new one took the id.
    void softphoneCallGone(int sipCallId);
    void applyShowInteractionsTrigger(const callPointer& item);
    void openWhenAnswered(const callPointer& item, const QString& direction);

    void segmentAdded(const QJsonObject& payload);
    void transcriptionStarted(const QJsonObject& payload);

    // Hang-up automations and CRM hooks run once per call: what ran for a
    // call whose item went is kept by GUID and handed to a later item of it.
    void carryOver(const callPointer& item);
    void remember(const QString& guid, const QSet<QString>& ranAutomations);

    const zuv::callsContext& m_context;
    zuv::list& m_calls;
    const QString m_logModule;
    // Softphone calls no snapshot has listed yet.
    QList<QWeakPointer<zuv::call>> m_unlisted;
    // Per call, the automatic-opening triggers already applied to it.
    QHash<const zuv::call*, QSet<QString>> m_appliedTriggers;
    // Calls that went, oldest first, with the automations that ran for them.
    QStringList m_endedOrder;
    QHash<QString, QSet<QString>> m_ended;
    // The grace periods of softphone legs the platform ended.
    std::vector<std::unique_ptr<zuv::timer>> m_graces;
    // Their legs still to be hung up: one that ends meanwhile is not, and
    // neither is a new call that took its id.
    QSet<int> m_endingLegs;
    bool m_followsSoftphoneCalls = false;
};

} // namespace zuv
