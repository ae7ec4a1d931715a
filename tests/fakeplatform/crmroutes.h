#pragma once

#include "tests/fakeplatform/democrm.h"
#include "tests/fakeplatform/fakeplatform.h"
#include "tests/fakeplatform/voicemailroutes.h"

#include <QJsonArray>
#include <QObject>

#include <functional>
#include <optional>

// The CRM records the platform keeps for each user (democrm.h) as it serves
// them: the user's records, creating and changing one with the body's
// checks, and the caller look-up through a record. Each look-up is kept with
// the number as received (the query decoded as a web server does, so a "+"
// sent unencoded arrives as a blank). Also the OAuth redirect relay below the
// API base path: "/redirect/<target>?<query>" answers 302 to the target with
// the query unchanged, for a loopback target only ("http://localhost:<port>"
// or "http://127.0.0.1:<port>"); any other target is refused, since an open
// redirect would send anyone's browser anywhere.
class crmRoutes : public QObject
{
    Q_OBJECT

public:
    using handlerTable = voicemailRoutes::handlerTable;

    // userOf names the user a bearer token belongs to.
    explicit crmRoutes(std::function<QString(const QString&)> userOf, QObject* parent = nullptr);

    void addHandlers(handlerTable& handlers);
    // Back to the generated records and callers; the logs cleared.
    void reset();
    demoCrm& data();

    // Replaces user's records with records in the form GET answers ("id"
    // optional: a new one); false and an error text when one is malformed.
    bool setRecords(const QString& user, const QJsonArray& records, QString* error);
    // Every user's records gone.
    void clearRecords();
    // Replaces the callers of the kinds named: {kind: [{"number", "name", "url"}]}.
    bool setCallers(const QJsonObject& table, QString* error);
    void clearCallers();
    // {"records": {user: [...]}, "callers": {kind: [...]}, "lookups": [{"user",
    // "record", "number"}], "relays": [{"target", "query", "status", "location"}]}.
    QJsonObject state();

private:
    using answer = fakePlatform::answer;

    answer records(const fakeRequest& request);
    answer createRecord(const fakeRequest& request);
    answer changeRecord(const fakeRequest& request);
    answer caller(const fakeRequest& request);
    answer relay(const fakeRequest& request);
    // The body as a record of storedType (empty: a new one), or an error answer.
    std::optional<answer> refusal(const fakeRequest& request, const QString& storedType, QJsonObject* body);

    std::function<QString(const QString&)> m_userOf;
    std::optional<demoCrm> m_data;
    QJsonArray m_lookups;
    QJsonArray m_relays;
};
