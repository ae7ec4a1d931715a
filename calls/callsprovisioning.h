#pragma once

#include <QJsonObject>
#include <QObject>
#include <QSharedPointer>
#include <QString>

namespace zuv {

class callsContext;
class callsStartup;
class listItem;
class websocket;

// What the platform provisions for the user: the softphone's account, which
// it registers with the engine, the phone devices with the selected one, and
// the caller-ID numbers with the selected one, which follows the platform's
// changes to the user's forced and next-call caller ID.
class callsProvisioning : public QObject
{
    Q_OBJECT

public:
    // context must outlive the provisioning; events may be null; logModule
    // names the manager in the log.
    callsProvisioning(zuv::callsContext& context, zuv::callsStartup& startup, zuv::websocket* events,
                      const QString& logModule, QObject* parent = nullptr);

    QString accountId() const { return m_accountId; }
    bool provisioned() const { return m_provisioned; }
    // Asks the platform for the softphone's account, once it is registered
    // no more.
    void request();
    // Before the provisioning's first answer the softphone's own device is
    // not known, and a call from it would go to the platform instead of the
    // softphone. A desk phone never waits for it.
    bool delaysCallsFrom(const zuv::listItem* device) const;

    void parseAccounts(const QByteArray& body);
    void parseCallerIds(const QByteArray& body);
    // The selected phone device is the one the next start selects.
    void rememberSelectedDevice();

Q_SIGNALS:
    // The provisioning's first reply or failure came: calls that waited for
    // it go ahead.
    void waitEnded();
    // The provisioning named the assistant's provider key and model.
    void assistantProvisioned(const QString& key, const QString& model);

private:
    void parse(const QJsonObject& object);
    void endWait();
    // Marks the phone device of the registered softphone's account.
    void markOwnSoftphone() const;
    // The remembered device when listed, else the first softphone ("SIP"),
    // else none.
    QSharedPointer<zuv::listItem> deviceToSelect(const QString& remembered) const;
    void onUserUpdate(const QJsonObject& payload);
    void onCalleridNextCall(const QJsonObject& payload);

    zuv::callsContext& m_context;
    zuv::callsStartup& m_startup;
    const QString m_logModule;
    QString m_accountId;
    bool m_provisioned = false;
    // From the request until the provisioning's first reply or failure.
    bool m_awaiting = false;
};

} // namespace zuv
