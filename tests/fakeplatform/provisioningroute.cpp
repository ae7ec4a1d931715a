/*
 * Builds the softphone's account afresh for each use from the fixture file, then lays the
 * configured SIP server and the assistant's token over it. The HTTP handler and the account id
 * lookup share that path, so both see the same account. A successful fetch also records which user
 * now owns the account.
 */
#include "tests/fakeplatform/provisioningroute.h"

#include <QJsonDocument>

provisioningRoute::provisioningRoute(std::function<QString(const QString&)> userOf, fixtureFunction fixture,
                                     QObject* parent)
    : QObject(parent)
    , m_userOf(std::move(userOf))
    , m_fixture(std::move(fixture))
{
}

void provisioningRoute::addHandlers(handlerTable& handlers)
{
    handlers.insert("provisioning", [this](const fakeRequest& request) { return provisioning(request); });
}

void provisioningRoute::setAssistant(const QString& encryptedKey, const QString& model)
{
    m_token = encryptedKey.isEmpty() ? QJsonObject() : QJsonObject{{"32", encryptedKey}, {"41", model}};
}

QString provisioningRoute::accountId() const
{
    return account().value_or(QJsonObject()).value("pbx_account_id").toString();
}

std::optional<QJsonObject> provisioningRoute::account() const
{
    const fakePlatform::answer stored = m_fixture(QStringLiteral("devices/provisioning.json"));
    const QJsonDocument document = QJsonDocument::fromJson(stored.body);
    // An unreadable fixture becomes a 500 in the handler and an empty id in accountId().
    if (stored.status != 200 || !document.isObject())
        return std::nullopt;
    QJsonObject account = document.object();
    // Replaces key by key, so fixture entries that the server settings do not mention survive.
    for (auto it = m_server.begin(); it != m_server.end(); ++it)
        account.insert(it.key(), it.value());
    if (!m_token.isEmpty())
        account.insert("token", m_token);
    return account;
}

fakePlatform::answer provisioningRoute::provisioning(const fakeRequest& request)
{
    const std::optional<QJsonObject> provisioned = account();
    if (!provisioned)
        return fakePlatform::answer::text(500, "devices/provisioning.json is not a JSON object");
    // Set only after the account could be built: a failed fetch leaves the previous owner in
    // place.
    m_owner = m_userOf(request.bearerToken());
    return fakePlatform::answer::json(200, QJsonDocument(*provisioned));
}
