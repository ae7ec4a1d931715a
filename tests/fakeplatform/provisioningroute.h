#pragma once

#include "tests/fakeplatform/fakeplatform.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include <functional>

// The softphone's provisioning ("/user/provisioning"): the account of
// "devices/provisioning.json" with the SIP server the stand-in was started
// for (its host, port, transport and credentials) written over it, so that
// tests and the demo point the program at their own registrar. Without one
// the reply names no server and the program registers nowhere.
class provisioningRoute : public QObject
{
    Q_OBJECT

public:
    using handlerTable = QHash<QString, std::function<fakePlatform::answer(const fakeRequest&)>>;
    // The answer of a fixture file (below the fixtures folder).
    using fixtureFunction = std::function<fakePlatform::answer(const QString& file)>;

    explicit provisioningRoute(fixtureFunction fixture, QObject* parent = nullptr);

    // Adds the handler "provisioning".
    void addHandlers(handlerTable& handlers);
    // Provisioning keys ("hostname", "port", "transport", "username",
    // "password") that replace the fixture's; kept across resets.
    void setSipServer(const QJsonObject& server) { m_server = server; }

private:
    fakePlatform::answer provisioning() const;

    fixtureFunction m_fixture;
    QJsonObject m_server;
};
