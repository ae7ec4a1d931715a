#pragma once

#include <QObject>
#include <QString>

#include <functional>

class callRoutes;
class provisioningRoute;

// A picked-up queue caller rings the agent, as the platform's exchange rings
// the user's devices: the call is listed for the user (ringing on the
// softphone's account, "UserCalls" pushed) and, in the demo, the caller's
// SIP side calls the softphone through the local proxy with that call's ids,
// as scripts/demo-call does for a direct call. The SIP side is a command
// (--queue-call-command) started with "--listed <user> <guid> <channel>
// <name> <number>"; without one only the listing happens.
class queueCallBridge : public QObject
{
    Q_OBJECT

public:
    // userOf names the user a bearer token belongs to.
    queueCallBridge(callRoutes* calls, const provisioningRoute* provisioning,
                    std::function<QString(const QString&)> userOf, QObject* parent = nullptr);

    // The program that places the SIP call; empty: none.
    void setCommand(const QString& program) { m_command = program; }
    // Rings the user of token with a call from number; name is the caller's
    // display name. The call's key; empty when it could not be listed.
    QString ring(const QString& token, const QString& number, const QString& name);

private:
    callRoutes* m_calls;
    const provisioningRoute* m_provisioning;
    std::function<QString(const QString&)> m_userOf;
    QString m_command;
    int m_serial = 0;
};
