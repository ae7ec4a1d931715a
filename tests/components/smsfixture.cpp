/*
 * Makes the two managers on first use, over the chat fixture's messaging feature. Both getters go
 * through start(), so the managers exist together or not at all. clear() empties the feature's
 * lists, drops the managers and signals, which makes bindings read the properties again and so get
 * new managers.
 */
#include "smsfixture.h"

#include "chatsfixture.h"

#include "app/application.h"
#include "messaging/messagingfeature.h"
#include "app/models.h"
#include "messaging/messagetemplate.h"
#include "messaging/messagetemplates.h"
#include "messaging/sms.h"

smsFixture::smsFixture(zuv::application& app, chatsFixture& chats, QObject* parent)
    : QObject(parent)
    , m_app(app)
    , m_chats(chats)
{
}

// The rows go before the context they hold.
smsFixture::~smsFixture()
{
    clear();
}

void smsFixture::start()
{
    if (m_sms)
        return;
    // No event channel: the cases send no confirmations.
    m_sms = std::make_unique<zuv::sms>(m_chats.messaging(), nullptr);
    m_templates = std::make_unique<zuv::messageTemplates>(m_chats.messaging());
}

QObject* smsFixture::sms()
{
    start();
    return m_sms.get();
}

QObject* smsFixture::messageTemplates()
{
    start();
    return m_templates.get();
}

void smsFixture::addTemplate(const QJsonObject& record)
{
    // Needs no manager: the row goes straight into the feature's list.
    auto item = QSharedPointer<zuv::messageTemplate>::create();
    item->parseFromJSON(record);
    m_chats.messaging().messageTemplates()->append(item);
}

void smsFixture::clear()
{
    m_chats.messaging().smsMessages()->clear();
    m_chats.messaging().messageTemplates()->clear();
    // Without managers no getter has handed out a pointer, so there is no binding to refresh.
    if (!m_sms)
        return;
    m_sms.reset();
    m_templates.reset();
    Q_EMIT managersChanged();
}
