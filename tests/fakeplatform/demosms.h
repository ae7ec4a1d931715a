#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

struct demoCompany;

// The SMS the demo user sent and its message templates. The messages are
// made from fixed tables over the directory's common contacts, so every
// start serves the same rows and ids; the times are fixed offsets before
// start. A plain value: the routes keep it and change it.
//
// Ids: messages 1600001.., templates 1700001...
struct demoSms
{
    static constexpr int sentCount = 75;

    static demoSms generate(const demoCompany& company, const QDateTime& start);

    // Message objects, newest first.
    QList<QJsonObject> messages;
    // Template objects, oldest first.
    QList<QJsonObject> templates;
    int nextMessageId = 1600001;
    int nextTemplateId = 1700001;

    // A message sent at; "confirmed" null. Not stored.
    QJsonObject makeMessage(const QString& sender, const QString& body, const QStringList& numbers,
                            const QDateTime& at);
    // A template with a new id. Not stored.
    QJsonObject makeTemplate(const QString& name, const QString& text, const QString& type);
};
