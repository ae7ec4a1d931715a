#include "messaging/messagetemplates.h"

#include "backend/networkrequest.h"
#include "base/list.h"
#include "base/utility.h"
#include "contacts/directoryrequest.h"
#include "messaging/messagetemplate.h"
#include "messaging/messagingcontext.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace zuv {

namespace {

const QString allType = QStringLiteral("all");

QStringList templatePath(const QString& id = {})
{
    QStringList segments{QStringLiteral("user"), QStringLiteral("messagetemplate")};
    if (!id.isNull())
        segments.append(id);
    return segments;
}

// The values the request was sent with.
void takeSent(messageTemplate& item, const networkRequest& reply)
{
    item.setName(reply.value(QStringLiteral("name")).toString());
    item.setText(reply.value(QStringLiteral("text")).toString());
    item.setType(reply.value(QStringLiteral("type")).toString());
}

} // namespace

messageTemplates::messageTemplates(messagingContext& context, QObject* parent)
    : QObject(parent)
    , m_context(context)
{
}

QByteArray messageTemplates::form(const QString& name, const QString& text, const QString& type)
{
    return "type=" + utility::escape(type) + "&name=" + utility::escape(name) + "&text=" + utility::escape(text);
}

void messageTemplates::init()
{
    directoryRequest::send(this, m_context.rest(), QStringLiteral("init"), QNetworkAccessManager::GetOperation,
                           templatePath(), {}, [this](networkRequest& reply) {
                               QList<QSharedPointer<listItem>> batch;
                               const QJsonArray received = QJsonDocument::fromJson(reply.readAll()).array();
                               for (const QJsonValue& element : received) {
                                   auto item = QSharedPointer<messageTemplate>::create();
                                   item->parseFromJSON(element.toObject());
                                   batch.append(item);
                               }
                               if (list* rows = m_context.messageTemplates())
                                   rows->update(batch);
                           });
}

void messageTemplates::create(const QString& name, const QString& text, const QString& type)
{
    directoryRequest::send(
        this, m_context.rest(), QStringLiteral("create"), QNetworkAccessManager::PostOperation, templatePath(),
        form(name, text, type),
        [this](networkRequest& reply) {
            const QJsonObject object = QJsonDocument::fromJson(reply.readAll()).object();
            list* rows = m_context.messageTemplates();
            if (!object.contains(QLatin1String("id")) || !rows)
                return;
            auto item = QSharedPointer<messageTemplate>::create();
            item->setId(utility::parseString(object.value(QLatin1String("id"))));
            takeSent(*item, reply);
            rows->append(item);
            Q_EMIT createFinished(item->id(), item->text());
        },
        {}, {{QStringLiteral("type"), type}, {QStringLiteral("name"), name}, {QStringLiteral("text"), text}});
}

void messageTemplates::create(const QString& name, const QString& text)
{
    create(name, text, allType);
}

void messageTemplates::update(const QString& id, const QString& name, const QString& text, const QString& type)
{
    directoryRequest::send(
        this, m_context.rest(), QStringLiteral("update"), QNetworkAccessManager::CustomOperation, templatePath(id),
        form(name, text, type),
        [this](networkRequest& reply) {
            list* rows = m_context.messageTemplates();
            if (!rows)
                return;
            const QString storedId = reply.value(QStringLiteral("id")).toString();
            QSharedPointer<messageTemplate> item = rows->getById(storedId).objectCast<messageTemplate>();
            const bool added = !item;
            if (added) {
                item = QSharedPointer<messageTemplate>::create();
                item->setId(storedId);
            }
            takeSent(*item, reply);
            if (added)
                rows->append(item);
        },
        {},
        {{QStringLiteral("id"), id},
         {QStringLiteral("type"), type},
         {QStringLiteral("name"), name},
         {QStringLiteral("text"), text}});
}

void messageTemplates::update(const QString& id, const QString& name, const QString& text)
{
    update(id, name, text, allType);
}

void messageTemplates::remove(const QString& id)
{
    directoryRequest::send(this, m_context.rest(), QStringLiteral("remove"), QNetworkAccessManager::DeleteOperation,
                           templatePath(id), {},
                           [this](networkRequest& reply) {
                               if (list* rows = m_context.messageTemplates())
                                   rows->remove(reply.value(QStringLiteral("id")).toString());
                           },
                           {}, {{QStringLiteral("id"), id}});
}

QString messageTemplates::getTemplateTextById(const QString& id) const
{
    const list* rows = m_context.messageTemplates();
    const auto item = rows ? rows->getById(id).objectCast<messageTemplate>() : nullptr;
    return item ? item->text() : QString();
}

QString messageTemplates::getTemplateTextByIndex(int index) const
{
    const list* rows = m_context.messageTemplates();
    const auto* item = rows ? qobject_cast<const messageTemplate*>(rows->itemAt(index)) : nullptr;
    return item ? item->text() : QString();
}

} // namespace zuv
