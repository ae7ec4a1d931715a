#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// The CRM records that the platform keeps for its users (Lime and Dynamics
// 365 connectors) and the callers those CRMs know. The demo user starts with
// one record of each kind, the Lime one active; every other user starts with
// none. A plain value: the routes keep it and change it.
//
// Record ids: 2800001... Callers are kept per CRM kind under the number as the
// client sends it for that kind: Lime gets the number as the call shows it
// ("+4930555010"), Dynamics 365 its national form ("30555010").
struct demoCrm
{
    static constexpr auto demoUser = "demo@example.com";
    static constexpr auto limeType = "lime_crm";
    static constexpr auto dynamicsType = "dynamics_365";
    // Where the demo records and their callers live.
    static constexpr auto limeHost = "https://lime.demo-crm.example";
    static constexpr auto dynamicsHost = "https://dynamics.demo-crm.example";

    static demoCrm generate();

    // User login -> that user's records in list order, each as GET answers it.
    QHash<QString, QList<QJsonObject>> records;
    // CRM kind -> number -> {"name", "url"}.
    QHash<QString, QHash<QString, QJsonObject>> callers;
    int nextRecordId = 2800001;

    // Why a record body cannot be stored; empty when it can. A new record
    // needs "crm_type"; a change may repeat only its record's own type.
    // Flags may come as JSON booleans or as 0 and 1.
    static QString recordProblem(const QJsonObject& body, const QString& storedType);
    // The record body in the form GET answers: flags as booleans, the type and id given.
    static QJsonObject storedForm(const QJsonObject& body, const QString& type, int id);
    // Why a caller table ({kind: [{"number", "name", "url"}]}) cannot be used; empty when it can.
    static QString callersProblem(const QJsonObject& table);
    // Replaces the callers of the kinds the table names (checked before).
    void setCallers(const QJsonObject& table);
    QJsonObject callersJson() const;
    // The row of the user's record id; -1 when the user has none of that id.
    qsizetype rowOf(const QString& user, const QString& id) const;
};
