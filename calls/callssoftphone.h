#pragma once

#include <QObject>
#include <QSharedPointer>
#include <QString>

namespace zuv {

class call;
class callsContext;
class callsProvisioning;
class callsSnapshot;
class channel;
class list;

// Mirrors the softphone's own calls into the call list: a call the engine
// places or that rings on it is listed at once, before the platform lists
// it, as a call with one leg on the provisioned account; the engine's
// answer and hang-up update the row.
class callsSoftphone : public QObject
{
    Q_OBJECT

public:
    // Everything handed in must outlive the mirror; logModule names the
    // manager in the log.
    callsSoftphone(const zuv::callsContext& context, const zuv::list& callList, zuv::callsSnapshot& snapshot,
                   const zuv::callsProvisioning& provisioning, const QString& logModule, QObject* parent = nullptr);

private:
    using callPointer = QSharedPointer<zuv::call>;

    void callAnswered(int callId, bool isOutgoing);
    void callHangup(int callId, bool isOutgoing, bool isRejected);
    void callInitialized(int callId, int accountId, const QString& number);
    void callIncoming(int callId, int accountId, const QString& guid, const QString& channelId, const QString& name,
                      const QString& number, const QString& dialogCallId);

    // A call of the softphone's own, before the platform lists it.
    callPointer createCall(int callId, const QString& channelId) const;
    QSharedPointer<zuv::channel> createChannel(int callId, const QString& channelId, int status) const;
    void addIncomingLeg(const callPointer& item, int callId, const QString& channelId, const QString& dialogCallId,
                        const QString& name, const QString& number) const;

    const zuv::callsContext& m_context;
    const zuv::list& m_calls;
    zuv::callsSnapshot& m_snapshot;
    const zuv::callsProvisioning& m_provisioning;
    const QString m_logModule;
};

} // namespace zuv
