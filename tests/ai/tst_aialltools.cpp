// Every assistant tool once, as a user tries it in the demo: the program
// signed in to the platform stand-in, its assistant provisioned with the
// demo's key and answered by the fake model, each tool asked for in the
// panel with "use <tool> <arguments>", the ids taken from earlier results,
// the calls that wait for the user confirmed in the panel. Each tool must
// succeed, and what acts must reach the stand-in.
#include "ai/ai.h"
#include "ai/aifeature.h"
#include "ai/assistant.h"
#include "calls/callsfeature.h"
#include "contacts/contacts.h"
#include "contacts/directoryfeature.h"
#include "tests/app/platformapp.h"
#include "tests/fakemodel/fakemodel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

using zuv::application;

namespace {

constexpr int waitMs = 30000;
const QString deskPhoneId = QStringLiteral("102");
const QString demoKey = QStringLiteral("sk-demo-all-tools");

QString compact(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// A local time tomorrow at that hour, as the schedule tools take it.
QString tomorrowAt(int hour)
{
    return QDateTime(QDate::currentDate().addDays(1), QTime(hour, 0)).toString(QStringLiteral("yyyy-MM-ddTHH:mm"));
}

} // namespace

class tst_aialltools : public QObject
{
    Q_OBJECT

public:
    tst_aialltools(application& app, fakePlatformProcess& platform)
        : m_app(app)
        , m_platform(platform)
    {
    }

private Q_SLOTS:
    void initTestCase();
    void everyToolWorksInTheDemo();

private:
    // Asks the panel to use the tool, confirms it when it waits for the
    // user, and waits for the answer; false (and why) unless the tool ran
    // and succeeded. *result gets what it answered.
    bool use(const QString& tool, const QJsonObject& arguments, QString* result, bool confirm = false);
    QJsonValue used(const QString& tool, const QJsonObject& arguments = {}, bool confirm = false);
    // The changes (method and path of every request but a GET) the stand-in
    // received since it had seen that many requests.
    QStringList changesSince(qsizetype seen);
    bool changed(qsizetype seen, const QString& pattern);
    zuv::assistant* panel() { return m_app.modules()->ai()->panel(); }
    zuv::ai* engine() { return m_app.modules()->ai()->assistant(); }

    application& m_app;
    fakePlatformProcess& m_platform;
    fakeModel m_model;
    QSet<QString> m_succeeded;
    QString m_failure;
};

void tst_aialltools::initTestCase()
{
    QString error;
    QVERIFY2(m_model.listen(0, &error), qPrintable(error));
    QVERIFY2(m_model.configure({{"keys", QJsonObject{{"openai", demoKey}}}}, &error), qPrintable(error));
    qputenv("ZUV_OPENAI_API_URL", m_model.baseUrl("openai").toUtf8());
    qunsetenv("ZUV_OPENAI_MODEL");
    m_app.start();
    QSignalSpy loaded(m_app.modules()->directory()->contactsManager(), &zuv::contacts::initialized);
    m_app.auth()->login(QStringLiteral("demo@example.com"), QStringLiteral("demo"));
    QTRY_VERIFY_WITH_TIMEOUT(m_app.auth()->status() == zuv::AuthStatus::Success && !loaded.isEmpty(), scaledMs(waitMs));
    // The platform provisions the assistant's key with the sign-in.
    QTRY_VERIFY_WITH_TIMEOUT(engine()->ready(), scaledMs(waitMs));
    // The desk phone places the calls, so that the stand-in sees them.
    zuv::list* devices = m_app.modules()->callsFeature()->phoneDevices();
    QTRY_VERIFY_WITH_TIMEOUT(devices->getById(deskPhoneId), scaledMs(waitMs));
    m_app.modules()->callsFeature()->setSelectedPhoneDevice(devices->getById(deskPhoneId));
}

bool tst_aialltools::use(const QString& tool, const QJsonObject& arguments, QString* result, bool confirm)
{
    QSignalSpy finished(engine(), &zuv::ai::toolFinished);
    panel()->qmlSendMessage(QStringLiteral("use %1 %2").arg(tool, compact(arguments)));
    if (confirm) {
        if (!QTest::qWaitFor([this] { return panel()->confirmationPending(); }, scaledMs(waitMs))) {
            m_failure = tool + QStringLiteral(" did not ask for confirmation");
            return false;
        }
        panel()->qmlConfirmTool(true);
    }
    if (!QTest::qWaitFor([this] { return !panel()->isThinking(); }, scaledMs(waitMs))) {
        m_failure = tool + QStringLiteral(" got no answer");
        return false;
    }
    for (const QList<QVariant>& one : finished) {
        if (one.at(2).toString() == tool) {
            *result = one.at(3).toString();
            if (result->startsWith(QLatin1String("Error: "))) {
                m_failure = tool + QStringLiteral(" failed: ") + *result;
                return false;
            }
            m_succeeded.insert(tool);
            return true;
        }
    }
    m_failure = tool + QStringLiteral(" was not called");
    return false;
}

QJsonValue tst_aialltools::used(const QString& tool, const QJsonObject& arguments, bool confirm)
{
    QString result;
    if (!use(tool, arguments, &result, confirm))
        return QJsonValue::Undefined;
    const QJsonDocument document = QJsonDocument::fromJson(result.toUtf8());
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

QStringList tst_aialltools::changesSince(qsizetype seen)
{
    const QJsonArray all = m_platform.requests();
    QStringList changes;
    for (qsizetype i = seen; i < all.size(); ++i) {
        if (all.at(i)["method"].toString() != QLatin1String("GET"))
            changes << all.at(i)["method"].toString() + ' ' + all.at(i)["path"].toString();
    }
    return changes;
}

bool tst_aialltools::changed(qsizetype seen, const QString& pattern)
{
    const QRegularExpression wanted(pattern);
    const bool arrived = QTest::qWaitFor(
        [&] { return !changesSince(seen).filter(wanted).isEmpty(); }, scaledMs(waitMs));
    if (!arrived)
        m_failure = QStringLiteral("no %1 among %2").arg(pattern, changesSince(seen).join(", "));
    return arrived;
}

// The tools in an order where each finds what an earlier one answered.
void tst_aialltools::everyToolWorksInTheDemo()
{
#define USED(value, ...)                                                                                               \
    const QJsonValue value = used(__VA_ARGS__);                                                                        \
    QVERIFY2(!value.isUndefined(), qPrintable(m_failure))

    // The widgets: a message each, chips from the follow-ups.
    const qsizetype before = m_app.modules()->ai()->assistantMessages()->count();
    USED(stats, "render_stats", {{"items", QJsonArray{QJsonObject{{"label", "Calls"}, {"display", "12"}}}}});
    QCOMPARE(stats["kind"].toString(), "stats");
    USED(bars, "render_bars",
         {{"items", QJsonArray{QJsonObject{{"label", "Sales"}, {"value", 3}, {"display", "3"}}}}});
    QCOMPARE(bars["kind"].toString(), "bars");
    USED(followups, "suggest_followups", {{"items", QJsonArray{QJsonObject{{"label", "Who is in my queues?"}}}}});
    QCOMPARE(panel()->followups(), QStringList{"Who is in my queues?"});
    QVERIFY(m_app.modules()->ai()->assistantMessages()->count() >= before + 2);

    // The queues, their agents and their calls.
    USED(queues, "queues_status");
    QVERIFY(!queues.toArray().isEmpty());
    QJsonObject memberOf;
    QJsonObject other;
    for (const QJsonValue& entry : queues.toArray())
        (entry["loggedIn"].toBool() ? memberOf : other) = entry.toObject();
    const QString queueName = queues.toArray().first()["name"].toString();
    USED(members, "queue_members", {{"queueName", queueName}});
    QCOMPARE(members["queue"].toString(), queueName);
    qsizetype seen = m_platform.requests().size();
    if (!memberOf.isEmpty()) {
        USED(paused, "queue_membership", {{"queueName", memberOf["name"]}, {"action", "pause"}});
    } else {
        QVERIFY(!other.isEmpty());
        USED(joined, "queue_membership", {{"queueName", other["name"]}, {"action", "join"}});
    }
    QVERIFY2(changed(seen, "^(PATCH|POST) /v1/queue/[^/]+/member"), qPrintable(m_failure));
    USED(queueCalls, "queues_history", {{"limit", 100}});
    QString queueTranscript;
    for (const QJsonValue& record : queueCalls.toArray()) {
        if (queueTranscript.isEmpty())
            queueTranscript = record["transcriptionId"].toString();
    }
    QVERIFY2(!queueTranscript.isEmpty(), "no queue call of the demo has a transcript");
    USED(queueCall, "transcription_get", {{"transcriptionId", queueTranscript}, {"summaryOnly", true}});
    QCOMPARE(queueCall["transcriptionId"].toString(), queueTranscript);
    QVERIFY(queueCall["fromQueue"].toBool());
    QVERIFY(!queueCall["shortSummary"].toString().isEmpty());

    // The user's own calls, transcripts, voicemail and directory.
    USED(history, "calls_history", {{"limit", 20}});
    QString ownTranscript;
    for (const QJsonValue& record : history.toArray()) {
        if (ownTranscript.isEmpty())
            ownTranscript = record["transcriptionId"].toString();
    }
    QVERIFY2(!ownTranscript.isEmpty(), "no own call of the demo has a transcript");
    USED(ownCall, "transcription_get", {{"transcriptionId", ownTranscript}});
    QVERIFY(!ownCall["messages"].toArray().isEmpty());
    USED(opened, "transcriptions_list");
    QVERIFY(opened.isArray());
    USED(voicemails, "voicemails_list");
    QVERIFY(voicemails.isArray());
    const QString someone = members["members"].toArray().first()["name"].toString();
    USED(found, "contacts_search", {{"query", someone}});
    QVERIFY2(!found.toArray().isEmpty(), qPrintable(someone));

    // Calls and SMS, each confirmed in the panel.
    USED(senders, "sms_senders");
    QVERIFY(!senders.toArray().isEmpty());
    seen = m_platform.requests().size();
    USED(calling, "call", {{"number", "200"}}, true);
    QVERIFY2(changed(seen, QStringLiteral("^POST /v1/account/%1/call$").arg(deskPhoneId)), qPrintable(m_failure));
    zuv::callsFeature* calls = m_app.modules()->callsFeature();
    QTRY_VERIFY_WITH_TIMEOUT(calls->calls()->count() == 1, scaledMs(waitMs));
    calls->setSelectedCall(calls->calls()->getAt(0));
    seen = m_platform.requests().size();
    USED(hungUp, "call_control", {{"action", "hangup"}});
    QVERIFY2(changed(seen, "^DELETE /v1/channel/"), qPrintable(m_failure));
    seen = m_platform.requests().size();
    USED(sent, "send_sms",
         {{"from", senders.toArray().first()["number"]}, {"to", QJsonArray{"+4930555010"}}, {"body", "Hello"}}, true);
    QVERIFY2(changed(seen, "^POST /v1/user/sms$"), qPrintable(m_failure));

    // Modules.
    USED(modules, "list_modules");
    const QString module = modules.toArray().first()["moduleObjectName"].toString();
    QSignalSpy opening(&m_app, &application::moduleNavigationRequested);
    USED(navigated, "navigate_to", {{"moduleObjectName", module}});
    QTRY_VERIFY_WITH_TIMEOUT(!opening.isEmpty(), scaledMs(waitMs));
    QCOMPARE(opening.first().first().toString(), module);

    // Presence profiles and the calendar.
    USED(profiles, "profiles_list");
    QJsonObject chosen;
    for (const QJsonValue& entry : profiles.toArray()) {
        if (chosen.isEmpty() && entry["canSchedule"].toBool() && !entry["isSelected"].toBool())
            chosen = entry.toObject();
    }
    QVERIFY2(!chosen.isEmpty(), "no profile of the demo can be set and scheduled");
    const QString profileId = chosen["profileId"].toString();
    seen = m_platform.requests().size();
    USED(set, "set_profile", {{"profileId", profileId}});
    QVERIFY2(changed(seen, QStringLiteral("^POST /v1/user/[^/]+/profile/%1$").arg(profileId)), qPrintable(m_failure));
    seen = m_platform.requests().size();
    USED(cancelled, "cancel_profile", {{"profileId", profileId}});
    // Without a schedule in effect the user goes back to the default profile, 0.
    QVERIFY2(changed(seen, "^POST /v1/user/[^/]+/profile/0$"), qPrintable(m_failure));
    seen = m_platform.requests().size();
    USED(created, "create_schedule", {{"profileId", profileId}, {"from", tomorrowAt(10)}, {"to", tomorrowAt(11)}});
    QVERIFY2(changed(seen, QStringLiteral("^POST /v1/calendar/%1/schedule$").arg(created["calendarId"].toString())),
             qPrintable(m_failure));
    USED(planned, "fetch_schedules", {{"from", tomorrowAt(0)}, {"to", tomorrowAt(23)}});
    QJsonObject entry;
    for (const QJsonValue& one : planned.toArray()) {
        if (one["id"].toVariant().toString() == created["scheduleId"].toVariant().toString())
            entry = one.toObject();
    }
    QVERIFY2(!entry.isEmpty(), qPrintable(compact(created.toObject())));
    seen = m_platform.requests().size();
    USED(removed, "remove_schedule",
         {{"scheduleId", entry["id"]},
          {"calendarId", entry["calendarId"]},
          {"name", entry["name"]},
          {"from", entry["from"]},
          {"repeat", entry["repeat"]}},
         true);
    QVERIFY2(changed(seen, QStringLiteral("^DELETE /v1/calendar/%1/schedule/%2$")
                               .arg(entry["calendarId"].toVariant().toString(), entry["id"].toVariant().toString())),
             qPrintable(m_failure));
    USED(now, "current_time");
    QVERIFY(!now["timeZone"].toString().isEmpty());
#undef USED

    // Each tool the model is offered succeeded once at least.
    const QJsonArray asked = m_model.requests();
    QSet<QString> offered;
    const QJsonDocument last = QJsonDocument::fromJson(asked.last()["body"].toString().toUtf8());
    for (const QJsonValue& tool : last["tools"].toArray())
        offered.insert(tool["name"].toString());
    QCOMPARE(offered.size(), 25);
    QCOMPARE(m_succeeded, offered);
}

int main(int argc, char** argv)
{
    // The stand-in provisions the assistant's key encrypted for the program.
    qputenv("ZUV_SCRAMBLER_KEY", "AllToolsTestKey1");
    qputenv("ZUV_SCRAMBLED_PASSPHRASE",
            QByteArray("the all-tools test's own passphrase of sixty-four bytes, no use!").toHex());
    qputenv("FAKEPLATFORM_AI_KEY", demoKey.toUtf8());
    return runWithPlatform<tst_aialltools>(argc, argv);
}

#include "tst_aialltools.moc"
