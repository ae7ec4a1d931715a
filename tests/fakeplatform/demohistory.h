#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

struct demoCompany;

// The demo user's own call history: call records over the last two weeks
// with colleagues (by extension), common contacts and outside numbers, in
// both directions and many dispositions. Made from a fixed seed, so every
// start serves the same rows and ids; the times are fixed offsets before
// start. A plain value: the routes keep it and change it.
//
// Ids: 1800001...
struct demoHistory
{
    static constexpr int rowCount = 130;
    // As the fixture unread.json, which the directory's combined load serves.
    static constexpr int seededUnread = 4;

    static demoHistory generate(const demoCompany& company, const QDateTime& start);

    // Call records, newest first.
    QList<QJsonObject> calls;
    // Missed calls not yet seen.
    int unreadMissed = seededUnread;
    int nextId = 1800001;

    // Not outgoing, and cancelled, abandoned or busy.
    static bool missed(const QJsonObject& row);
    // The remote side is a user of the platform.
    static bool internal(const QJsonObject& row);
    // A record at; fields override its keys ("id": that id, else a new one). Not stored.
    QJsonObject makeRow(const QJsonObject& fields, const QDateTime& at);
};
