#pragma once

#include <QJsonObject>
#include <QObject>

#include <memory>

namespace zuv {
class application;
class messageTemplates;
class sms;
} // namespace zuv

class chatsFixture;

// An SMS and a message-templates manager for the SMS view's cases, over the
// chat fixture's recording platform: a case sets the platform's replies
// (chatsFixture.setReply) and reads what the views asked
// (chatsFixture.requests). The sent messages and the templates are the
// hub's lists.
//
//     chatsFixture.setReply("POST /user/sms", 200, {id: "s1"})
//     page.manager = smsFixture.sms
class smsFixture : public QObject
{
    Q_OBJECT
    // The fixture's managers (zuv::sms, zuv::messageTemplates).
    Q_PROPERTY(QObject* sms READ sms NOTIFY managersChanged)
    Q_PROPERTY(QObject* messageTemplates READ messageTemplates NOTIFY managersChanged)

public:
    // app and chats must outlive the fixture.
    smsFixture(zuv::application& app, chatsFixture& chats, QObject* parent = nullptr);
    ~smsFixture() override;

    QObject* sms();
    QObject* messageTemplates();

    // Appends a template read from a platform template object to the hub's list.
    Q_INVOKABLE void addTemplate(const QJsonObject& record);
    // Empties both lists; the next managers start afresh.
    Q_INVOKABLE void clear();

Q_SIGNALS:
    void managersChanged();

private:
    void start();

    zuv::application& m_app;
    chatsFixture& m_chats;
    std::unique_ptr<zuv::sms> m_sms;
    std::unique_ptr<zuv::messageTemplates> m_templates;
};
