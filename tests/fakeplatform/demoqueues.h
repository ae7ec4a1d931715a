#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// The demo company's call queues: five queues with their rights, agents
// drawn from the company's users, waiting callers and a call history of 120
// rows per queue. Made from a fixed seed, so every start serves the same
// queues, agents and rows; only the times follow the queue clock, which
// starts at the stand-in's start. A plain value: the routes keep it and
// change it.
//
// Ids: queues 801.., agents (memberships) 8101.., callers 880001..,
// history rows 7000001.., omnichannel groups 61.., web chat channels 71...
struct demoQueues
{
    // A waiting caller and what will become of it when nobody picks it up.
    struct caller
    {
        QJsonObject record; // id, number, wait_time, position, added, pbx_queue_id
        int patience = -1;  // seconds of waiting after which it hangs up; -1: never
        int answerAfter = -1; // seconds after which a colleague answers; -1: nobody does
    };

    struct queue
    {
        // id, name, strategy, pbx_queue_number, pbx_queue_type, pbx_omnigroup_id,
        // webchat_channel_id, maxlen, service_level_time, wait_colors,
        // transcription, tbr, access
        QJsonObject info;
        QList<QJsonObject> members;
        QList<caller> callers;
        // Since the history began: answered and abandoned calls, the answered
        // ones within the service-level time, and the sums of their times.
        int completed = 0;
        int abandoned = 0;
        int withinServiceLevel = 0;
        qint64 talkSeconds = 0;
        qint64 waitSeconds = 0;

        QString id() const { return info["id"].toString(); }
        // A right of "access" ("pickup_call", "pause_members", ...).
        bool allows(const char* right) const { return info["access"][QLatin1String(right)].toString() == "1"; }
        qsizetype memberRow(const QString& memberId) const;
        qsizetype callerRow(const QString& callerId) const;
        // The agent row of a user; -1 when the user is no agent here.
        qsizetype memberRowOfUser(const QString& userId) const;
        // The queue object of the combined load and the "Queue" event: the
        // info and the statistics of now.
        QJsonObject stats(const QDateTime& now) const;
        QJsonArray memberList() const;
        QJsonArray callerList() const;
        // Callers numbered 1, 2, ... in their order.
        void renumberCallers();
    };

    // users are the company's user records ("id", "name", "surname"), the
    // first being the demo account's own user; start is the queue clock's start.
    static demoQueues generate(const QList<QJsonObject>& users, const QDateTime& start);

    QList<queue> queues;
    QHash<QString, qsizetype> queueIndex;
    // Every queue's call history, oldest first.
    QList<QJsonObject> history;
    QHash<QString, qsizetype> historyIndex;
    // The omnichannel groups of "/user/omnigroup".
    QJsonArray omnigroups;
    // The queue clock.
    QDateTime now;
    int nextMemberId = 8101;
    int nextCallerId = 880001;
    int nextHistoryId = 7000001;

    queue* find(const QString& id);
    // Appends a history row (its "id" set here) and counts it in its queue's statistics.
    QJsonObject addHistory(queue& target, QJsonObject row);
    // A new caller at the end of the queue; its record.
    QJsonObject addCaller(queue& target, const QString& number, int patience, int answerAfter);
    // A user's name as agents and history rows show it: name and surname.
    static QString userName(const QJsonObject& user);
    // Text of a time of the queue clock as the platform writes it.
    static QString timeText(const QDateTime& time) { return time.toUTC().toString(Qt::ISODate); }
};
