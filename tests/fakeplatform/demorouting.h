#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

// The company's call routing of the demo: call-flow switches with their
// sounds, the company sound files, the text-to-speech voices, and the
// time-based routings with their exceptions and the exception kinds they
// allow. Made from fixed tables, so every start serves the same rows and ids;
// the times are fixed offsets from start. A plain value: the routes keep it
// and change it.
//
// Ids: switches 1900001.., switch sounds 2000001.., sound files 2100001..,
// routings of the demo queues 901.. (the queues' own "tbr" ids), other
// routings 2200001.., exceptions 2300001.., exception kinds 2400001..,
// destinations 2500001.., schedules 2600001.., generated speech 2700001...
struct demoRouting
{
    static constexpr int soundFileCount = 12;

    static demoRouting generate(const QDateTime& start);

    // Switch objects, in list order.
    QList<QJsonObject> switches;
    // Switch id -> its sounds, newest first.
    QHash<QString, QList<QJsonObject>> switchSounds;
    // Company sound files, newest first.
    QList<QJsonObject> soundFiles;
    QList<QJsonObject> voices;
    // Routing list entries, in list order.
    QList<QJsonObject> routings;
    // Routing id -> its exception entries.
    QHash<QString, QList<QJsonObject>> exceptions;
    // Routing id -> the exception kinds it allows.
    QHash<QString, QList<QJsonObject>> allowed;

    int nextSwitchId = 1900001;
    int nextSwitchSoundId = 2000001;
    int nextSoundFileId = 2100001;
    int nextExceptionId = 2300001;
    int nextKindId = 2400001;
    int nextDestinationId = 2500001;
    int nextScheduleId = 2600001;
    int nextSpeechId = 2700001;

    // A sound {id, name, description, added, updated}, stamped at. Not stored.
    QJsonObject makeSound(int* counter, const QString& name, const QString& description, const QDateTime& at);
    // A one-off schedule from start to end. Not stored.
    QJsonObject makeSchedule(const QString& name, const QDateTime& start, const QDateTime& end);
    // A temporary exception whose id is a number, as the platform answers it. Not stored.
    QJsonObject makeTemporaryException(const QString& name, const QDateTime& start, const QDateTime& end,
                                       const QString& colorHex);
    // The linked queue id of a routing entry; empty without one.
    static QString linkedQueueOf(const QJsonObject& routing);
    static qsizetype rowOf(const QList<QJsonObject>& rows, const QString& id);
};
