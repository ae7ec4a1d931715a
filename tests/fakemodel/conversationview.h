#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What a request's conversation comes to, for the demo answers: the last
// user text, the tools offered, and the results of the model's tool calls
// that came after the last user text, in order.
struct conversationView
{
    struct toolResult
    {
        QString name;
        QString content;
    };

    QString lastUserText;
    QStringList tools;
    QList<toolResult> results;
};
