#pragma once

#include "tests/fakeplatform/fakeplatform.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// The softphone's provisioning ("/user/provisioning"): the account of
// "devices/provisioning.json" with the SIP server the stand-in was started
// for (its host, port, transport and credentials) written over it, so that
// tests and the demo point the program at their own registrar. Without one
// the reply names no server and the program registers nowhere. The account
// belongs to the user it was last provisioned to, as on the platform one SIP
// account belongs to one user: that user's program registers with it. For
// the demo it also hands over the assistant's encrypted key and model.
class provisioningRoute : public QObject
{
    Q_OBJECT

public:
    using handlerTable = QHash<QString, std::function<fakePlatform::answer(const fakeRequest&)>>;
    // The answer of a fixture file (below the fixtures folder).
    using fixtureFunction = std::function<fakePlatform::answer(const QString& file)>;

    // userOf names the user a bearer token belongs to.
    provisioningRoute(std::function<QString(const QString&)> userOf, fixtureFunction fixture,
                      QObject* parent = nullptr);

    // Adds the handler "provisioning".
    void addHandlers(handlerTable& handlers);
    // Provisioning keys ("hostname", "port", "transport", "username",
    // "password") that replace the fixture's; kept across resets.
    void setSipServer(const QJsonObject& server) { m_server = server; }

    // The assistant's key, encrypted as the program decrypts it, and model,
    // handed over as "token" {"32": key, "41": model}; none while the key is
    // empty. Kept across resets.
    void setAssistant(const QString& encryptedKey, const QString& model);

    // The SIP user of the account; empty when the stand-in names none.
    QString sipUser() const { return m_server.value("username").toString(); }
    // The account's "pbx_account_id"; empty when the fixture cannot be read.
    QString accountId() const;
    // The user that fetched the provisioning last; empty before the first.
    QString owner() const { return m_owner; }

private:
    fakePlatform::answer provisioning(const fakeRequest& request);
    std::optional<QJsonObject> account() const;

    std::function<QString(const QString&)> m_userOf;
    fixtureFunction m_fixture;
    QJsonObject m_server;
    QJsonObject m_token;
    QString m_owner;
};
