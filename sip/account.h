#pragma once

#include "sip/engine/account.h"

#include <QObject>
#include <QString>

namespace zuv::worker {

// The SIP account of the worker: the engine's account callbacks as signals.
class account : public QObject, public zuv::engine::account
{
    Q_OBJECT

public:
    explicit account(engine::endpoint& ep);
    ~account() override;

Q_SIGNALS:
    void incomingCall(const zuv::engine::incomingCallParam& param);
    void registrationStarted(bool renew);
    void registrationState(int status, int code, uint expiration, const QString& reason);

protected:
    void onIncomingCall(const engine::incomingCallParam& param) override;
    void onRegStarted(bool renew) override;
    void onRegState(const engine::regStateInfo& info) override;
};

} // namespace zuv::worker
