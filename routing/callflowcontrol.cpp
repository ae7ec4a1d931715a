#include "routing/callflowcontrol.h"

#include "backend/networkrequest.h"
#include "backend/websocket.h"
#include "base/list.h"
#include "base/utility.h"
#include "contacts/directoryrequest.h"
#include "routing/cfc.h"
#include "routing/routingcontext.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace zuv {

callFlowControl::callFlowControl(const routingContext& context, websocket* events, QObject* parent)
    : QObject(parent)
    , m_context(context)
{
    // Connected once: init runs again on every sign-in.
    if (!events)
        return;
    const auto whenStarted = [this](void (callFlowControl::*handler)(const QJsonObject&)) {
        return [this, handler](const QJsonObject& payload) {
            if (m_initialized)
                (this->*handler)(payload);
        };
    };
    connect(events, &websocket::callFlowControlCreateEvent, this, whenStarted(&callFlowControl::cfcChanged));
    connect(events, &websocket::callFlowControlRemoveEvent, this, whenStarted(&callFlowControl::cfcRemoved));
    connect(events, &websocket::callFlowControlUpdateEvent, this, whenStarted(&callFlowControl::cfcChanged));
}

void callFlowControl::init()
{
    m_initialized = true;
    directoryRequest::send(this, m_context.rest(), QStringLiteral("init"), QNetworkAccessManager::GetOperation,
                           {QStringLiteral("company"), QStringLiteral("cfc")}, {},
                           [this](networkRequest& reply) { parseCfcList(reply.readAll()); });
}

void callFlowControl::parseCfcList(const QByteArray& body)
{
    QList<QSharedPointer<listItem>> batch;
    for (const QJsonValue& element : QJsonDocument::fromJson(body).array()) {
        auto item = QSharedPointer<cfc>::create(m_context);
        item->parseFromJSON(element.toObject());
        batch.append(item);
    }
    m_context.cfc()->update(batch);
}

void callFlowControl::cfcChanged(const QJsonObject& payload)
{
    list* switches = m_context.cfc();
    auto item = QSharedPointer<cfc>::create(m_context);
    item->readRecord(payload);
    if (const QSharedPointer<listItem> held = switches->getById(item->id())) {
        held->update(item);
        return;
    }
    item->requestSounds();
    switches->append(item);
}

void callFlowControl::cfcRemoved(const QJsonObject& payload)
{
    if (payload.contains(QLatin1String("id")))
        m_context.cfc()->remove(utility::parseString(payload.value(QLatin1String("id"))));
}

} // namespace zuv
