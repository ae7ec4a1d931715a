#include "tests/fakeplatform/provisioningroute.h"

#include <QJsonDocument>

provisioningRoute::provisioningRoute(fixtureFunction fixture, QObject* parent)
    : QObject(parent)
    , m_fixture(std::move(fixture))
{
}

void provisioningRoute::addHandlers(handlerTable& handlers)
{
    handlers.insert("provisioning", [this](const fakeRequest&) { return provisioning(); });
}

fakePlatform::answer provisioningRoute::provisioning() const
{
    const fakePlatform::answer stored = m_fixture(QStringLiteral("devices/provisioning.json"));
    const QJsonDocument document = QJsonDocument::fromJson(stored.body);
    if (stored.status != 200 || !document.isObject())
        return fakePlatform::answer::text(500, "devices/provisioning.json is not a JSON object");
    QJsonObject account = document.object();
    for (auto it = m_server.begin(); it != m_server.end(); ++it)
        account.insert(it.key(), it.value());
    return fakePlatform::answer::json(200, QJsonDocument(account));
}
