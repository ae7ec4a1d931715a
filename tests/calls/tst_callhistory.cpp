// Call-history rows: reading the platform's call records (the contact each
// row finds, its numbers and names), malformed records, rows refreshed in
// place, the transcript look-up, automations run with the row's values, and
// the route fetched from the platform stand-in.
#include "base/utility.h"
#include "backend/permissions.h"
#include "backend/restapimanager.h"
#include "calls/callhistory.h"
#include "calls/calltravel.h"
#include "calls/jsonrecord.h"
#include "settings/autom.h"
#include "settings/user.h"
#include "tests/calls/boundrow.h"
#include "tests/calls/directoryentry.h"
#include "tests/fakeplatform/fakeplatformprocess.h"
#include "tests/support/logtail.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QRegularExpression>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Call records as the platform's "/user/call/<number>" reply gives them.
QJsonArray historyRecords()
{
    // The fixture is read again on each call. A file that cannot be opened gives an empty array,
    // so record() then returns an empty object and the failure shows up in the tests' comparisons,
    // not here.
    QFile file(QStringLiteral(ZUV_CALLS_FIXTURES) + "/history-records.json");
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object().value("info").toArray();
}

QJsonObject record(const QString& id)
{
    for (const QJsonValue& value : historyRecords()) {
        // The id goes through parseString() because QJsonValue::toString() would turn a numeric id
        // into an empty string. The first match wins, and an id that is not in the fixture ends in
        // the empty object below.
        if (zuv::utility::parseString(value.toObject().value("id")) == id)
            return value.toObject();
    }
    return {};
}

} // namespace

class tst_callhistory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void parseRecord_data();
    void parseRecord();
    void displayNames();
    void malformedRecord_data();
    void malformedRecord();
    void updateInPlace();
    void updateRefused();
    void findByTranscriptionId();
    void automation_data();
    void automation();
    void automationWithoutLocalUser();
    void callTravelFetched();
    void callTravelNotAsked_data();
    void callTravelNotAsked();
    void failedCallTravelKeepsRoute();

private:
    // Gives a shared row because zuv::list and update() take shared pointers. The result of the
    // parse is not checked, so a mistyped id yields a row read from an empty record.
    QSharedPointer<zuv::callHistory> parsed(const QString& id, bool contactIsRemote = true);
    // Waits until the REST manager has handled one more reply.
    bool replyHandled(QSignalSpy& finished);
    bool grantCallTravel(bool granted);

    fakePlatformProcess m_platform;
    std::unique_ptr<zuv::restAPIManager> m_rest;
    std::unique_ptr<zuv::permissions> m_permissions;
    directoryFixture m_fixture;
    zuvPref::user m_localUser;
    // What the context's localPreferences service returns. Null stands for no local user.
    zuvPref::user* m_selectedLocalUser = nullptr;
};

void tst_callhistory::initTestCase()
{
    QVERIFY2(m_platform.start(), qPrintable(m_platform.errorString()));
    qputenv("ZUV_API_URL", m_platform.apiUrl().toUtf8());
    m_rest = std::make_unique<zuv::restAPIManager>();
    m_rest->setAccessToken(fakePlatformProcess::defaultToken);
    m_permissions = std::make_unique<zuv::permissions>(m_rest.get());
    // The id belongs to 12_user, Ada Lovelace, who is on this side of the colleague records 5002
    // and 5003.
    m_permissions->setOwnUserIdSource([] { return QStringLiteral("12"); });
    m_fixture.context.services().rest = m_rest.get();
    m_fixture.context.services().acl = m_permissions.get();
    // The lambda reads the member at each call, so a test can switch the local user without wiring
    // the services again.
    m_fixture.context.services().localPreferences = [this] { return m_selectedLocalUser; };

    // A record's user id finds the entry with the suffix _user: 14 leads to 14_user. The entries
    // cover a full name, a first name alone, a contact, and 15_user with no name at all, which
    // displayNames() needs.
    m_fixture.directory.insert(0, {entryDouble::person("12_user", "Ada", "Lovelace", "201"),
                                   entryDouble::person("13_user", "Alan", "Turing", "203"),
                                   entryDouble::person("14_user", "Grace", "", "204"),
                                   entryDouble::person("42_contact", "Customer", "Inc"),
                                   entryDouble::person("15_user", "", "")});
    auto rule = QSharedPointer<zuvPref::autom>::create();
    rule->setId("copy");
    rule->setActionType(2);
    // The brackets mark where each value starts and ends, so an empty value, a filled one and a
    // placeholder left standing all look different on the clipboard.
    rule->setClipboardContentTemplate("[$(REMOTE_NUMBER)][$(REMOTE_NAME)]");
    m_localUser.automations()->append(rule);
}

// Qt Test runs this before each data row as well as before each plain test. The permissions loaded
// into m_permissions are not reset here, so a test that depends on the call-travel right calls
// grantCallTravel() itself.
void tst_callhistory::init()
{
    // malformedRecord() counts the warnings of a single data row, and several rows break the same
    // key, so reports from earlier rows must not carry over.
    zuv::jsonRecord::forgetReports();
    QVERIFY2(m_platform.reset(), qPrintable(m_platform.errorString()));
    // Undoes automationWithoutLocalUser(), which leaves the pointer null.
    m_selectedLocalUser = &m_localUser;
}

QSharedPointer<zuv::callHistory> tst_callhistory::parsed(const QString& id, bool contactIsRemote)
{
    auto row = QSharedPointer<zuv::callHistory>::create(&m_fixture.context, contactIsRemote);
    row->parseFromJSON(record(id));
    return row;
}

bool tst_callhistory::replyHandled(QSignalSpy& finished)
{
    // The reply may have arrived before this call, and wait() would then sit until its timeout for
    // a second one. A spy that already holds a signal returns at once, so use a fresh or cleared
    // spy for each reply.
    if (finished.isEmpty() && !finished.wait(scaledMs(20000)))
        return false;
    // Runs what is still queued after the finished signal, so that the caller sees the row with
    // the reply applied.
    QCoreApplication::processEvents();
    return true;
}

// True when the reply was set, the permissions reported themselves loaded and the right reads as
// asked. Denial is an empty object with no entry for call_travel, not an entry with a lower value.
bool tst_callhistory::grantCallTravel(bool granted)
{
    const QJsonObject entry{{"permission", 2}, {"type", "call_travel"}, {"namespace", "user"}};
    const QJsonObject grant{{"general", QJsonArray{entry}}};
    if (!m_platform.setReply("GET", "/user/{id}/acl/permission", {{"json", granted ? grant : QJsonObject{}}}))
        return false;
    // The spy must exist before init() starts the request, or the signal could be missed.
    QSignalSpy initialized(m_permissions.get(), &zuv::permissions::initialized);
    m_permissions->init();
    return initialized.wait(scaledMs(20000)) && m_permissions->callTravelPermitted() == granted;
}

void tst_callhistory::parseRecord_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("contactIsRemote");
    QTest::addColumn<QString>("contactId");
    QTest::addColumn<QString>("remoteName");
    QTest::addColumn<QString>("remoteNumber");
    QTest::addColumn<QString>("transcriptionId");
    QTest::addColumn<int>("billsec");
    QTest::addColumn<bool>("remoteUser");

    // The platform's contact id wins over the user ids.
    QTest::newRow("incoming from a contact") << "5001" << true << "42_contact" << "Customer Inc" << "+46701234567"
                                             << "9001" << 95 << true;
    QTest::newRow("incoming from a colleague") << "5002" << true << "13_user" << "Alan Turing" << "203" << "" << 30
                                               << true;
    QTest::newRow("outgoing to a colleague") << "5003" << true << "14_user" << "Grace" << "204" << "t-77" << 61 << true;
    // No directory entry fits the caller, so there is no contact and no remote name, and the
    // number is all the row can show.
    QTest::newRow("incoming from outside") << "5004" << true << "" << "" << "+46709999999" << "" << 0 << false;
    // A live call's earlier calls name the company user who took part.
    QTest::newRow("outgoing, this side") << "5003" << false << "12_user" << "Ada Lovelace" << "204" << "t-77" << 61
                                         << true;
    // With contactIsRemote false the contact moves to this side while the number stays that of the
    // other party: 5002 gives Ada Lovelace together with 203, which is Alan Turing's number.
    QTest::newRow("incoming, this side") << "5002" << false << "12_user" << "Ada Lovelace" << "203" << "" << 30 << true;
}

void tst_callhistory::parseRecord()
{
    QFETCH(QString, id);
    QFETCH(bool, contactIsRemote);
    QFETCH(QString, contactId);
    QFETCH(QString, remoteName);
    QFETCH(QString, remoteNumber);
    QFETCH(QString, transcriptionId);
    QFETCH(int, billsec);
    QFETCH(bool, remoteUser);

    zuv::callHistory row(&m_fixture.context, contactIsRemote);
    // One parse must give one dataChanged, however many fields it fills.
    QSignalSpy changed(&row, &zuv::listItem::dataChanged);
    logTail log;
    QVERIFY(row.parseFromJSON(record(id)));
    QCOMPARE(changed.size(), 1);
    // Well-formed records must not log a warning for this class. The log text is shown on failure
    // because it names the key at fault.
    QVERIFY2(!log.text().contains("class zuv::callHistory\x1f "), log.text().constData());
    QCOMPARE(row.id(), id);
    QCOMPARE(row.contact() ? row.contact()->id() : QString(), contactId);
    QCOMPARE(row.remoteName(), remoteName);
    QCOMPARE(row.haveRemoteName(), !remoteName.isEmpty());
    QCOMPARE(row.remoteNumber(), remoteNumber);
    QCOMPARE(row.transcriptionId(), transcriptionId);
    QCOMPARE(row.billsec(), billsec);
    QCOMPARE(row.isRemoteUser(), remoteUser);
    QCOMPARE(row.objectName(), "callHistory");
    QCOMPARE(row.sectionName(), zuv::utility::formatDate(row.callDate(), "ddd MMMM d yyyy"));
    // An invalid date has an empty section name, as malformedRecord() shows, so the comparison
    // above would say little without this check.
    QVERIFY(row.callDate().isValid());
}

void tst_callhistory::displayNames()
{
    const auto outgoing = parsed("5003");
    QCOMPARE(outgoing->displayName(true), "Grace - 204");
    QCOMPARE(outgoing->displayName(false), "Grace");
    QCOMPARE(outgoing->contactNameAndNumber(), "Grace - 204");
    const auto incoming = parsed("5002");
    QCOMPARE(incoming->displayName(true), "Alan Turing - 203");
    const auto outside = parsed("5004");
    QCOMPARE(outside->displayName(true), "+46709999999");
    // Without a name the two forms differ: true gives the caller's number, false gives 201, the
    // number listed for Ada Lovelace on this side.
    QCOMPARE(outside->displayName(false), "201");
    QCOMPARE(outside->contactNameAndNumber(), "+46709999999");

    // Neither "IN" nor "OUT" counts as not outgoing.
    QJsonObject inbound = record("5003");
    // Record 5003 goes from 201 to 204. Once its direction is not exactly OUT, the source side
    // counts as remote, which gives 201 and 12_user. isRemoteUser() is still false, although the
    // contact found is a colleague.
    inbound["direction"] = "inbound";
    zuv::callHistory other(&m_fixture.context);
    other.parseFromJSON(inbound);
    QCOMPARE(other.remoteNumber(), "201");
    QCOMPARE(other.contact()->id(), "12_user");
    QVERIFY(!other.isRemoteUser());

    // An entry without name and surname gives no remote name.
    QJsonObject nameless = record("5002");
    // User 15 is in the directory without any name, so the row has a contact but no remote name.
    // The two must be tested separately.
    nameless["src_pbx_user_id"] = "15";
    zuv::callHistory blank(&m_fixture.context);
    blank.parseFromJSON(nameless);
    QVERIFY(blank.contact());
    QVERIFY(!blank.haveRemoteName());
}

void tst_callhistory::malformedRecord_data()
{
    QTest::addColumn<QJsonObject>("broken");
    QTest::addColumn<QString>("key");
    // The one warning the row logs; empty where the record reads silently.
    QTest::addColumn<QString>("warning");

    QJsonObject base = record("5002");
    // Works on a copy of the base record, so each data row differs from 5002 in one key.
    const auto with = [&base](const QString& key, const QJsonValue& value) {
        QJsonObject changed = base;
        changed[key] = value;
        return changed;
    };
    QJsonObject noId = base;
    noId.remove("id");
    QJsonObject noIdNoDirection = noId;
    noIdNoDirection.remove("direction");
    // Missing keys are gathered into a single warning, so a record that lacks two of them still
    // logs once, with both names in the list.
    QTest::newRow("id missing") << noId << "id" << "missing keys\x1f id";
    QTest::newRow("id and direction missing") << noIdNoDirection << "direction" << "missing keys\x1f id, direction";
    QTest::newRow("billsec an object") << with("billsec", QJsonObject{}) << "billsec"
                                       << "unreadable value\x1f billsec: object";
    QTest::newRow("billsec null") << with("billsec", QJsonValue::Null) << "billsec"
                                  << "unreadable value\x1f billsec: null";
    // A null text is the empty text on every record, without a warning.
    QTest::newRow("direction null") << with("direction", QJsonValue::Null) << "direction" << "";
    // The digits look like a date, but a JSON number is not accepted as one.
    QTest::newRow("calldate a number") << with("calldate", 20260105) << "calldate"
                                       << "unreadable value\x1f calldate: number";
    // The type is right and the content is not. The warning still gives just the type, so the text
    // itself stays out of the log.
    QTest::newRow("calldate no date") << with("calldate", "yesterday") << "calldate"
                                      << "unreadable value\x1f calldate: string";
    // The number sits inside the array so that the search for 203 in malformedRecord() would catch
    // a warning that printed the value.
    QTest::newRow("src an array") << with("src", QJsonArray{"203"}) << "src" << "unreadable value\x1f src: array";
    QTest::newRow("user id a bool") << with("src_pbx_user_id", true) << "src_pbx_user_id"
                                    << "unreadable value\x1f src_pbx_user_id: boolean";
}

// A broken record is read leniently, with one log record naming the
// problem (never the values), and never crashes.
void tst_callhistory::malformedRecord()
{
    QFETCH(QJsonObject, broken);
    QFETCH(QString, key);
    QFETCH(QString, warning);

    zuv::callHistory row(&m_fixture.context);
    logTail log;
    QVERIFY(row.parseFromJSON(broken));
    const QByteArray owner = "class zuv::callHistory\x1f ";
    QCOMPARE(log.text().count(owner), warning.isEmpty() ? 0 : 1);
    // The closing \x1e makes the match exact. Without it the warning for a missing id would also
    // match the longer list "id, direction".
    if (!warning.isEmpty())
        QVERIFY2(log.text().contains(owner + warning.toUtf8() + "\x1e"), log.text().constData());
    // The number as a value of its own: a process id or time may hold its digits.
    QVERIFY(!QString::fromUtf8(log.text()).contains(QRegularExpression("(?<![0-9])203(?![0-9])")));
    // The other fields are still read after a broken one.
    QCOMPARE(row.callGuid(), "guid-in-user");
    // An unreadable duration becomes -1, which keeps it apart from the real 0 of an
    // unanswered-length record such as 5004.
    if (key == "billsec")
        QCOMPARE(row.billsec(), -1);
    // A missing and a null direction both end as empty text, and empty counts as not outgoing, so
    // the source number 203 is the remote one.
    if (key == "direction") {
        QCOMPARE(row.direction(), "");
        QCOMPARE(row.remoteNumber(), "203");
    }
    if (key == "calldate") {
        QVERIFY(!row.callDate().isValid());
        QCOMPARE(row.sectionName(), "");
    }
}

// A row refreshed in place takes the other row's values, and a view row
// bound to it shows them.
void tst_callhistory::updateInPlace()
{
    zuv::list rows;
    rows.append(parsed("5002"));
    boundRow name(rows, 0, "item.remoteName");
    boundRow transcript(rows, 0, "item.transcriptionId");
    boundRow billsec(rows, 0, "item.billsec");
    QVERIFY(name.valid() && transcript.valid() && billsec.valid());
    QCOMPARE(name.shown(), "Alan Turing");

    QJsonObject later = record("5002");
    later["src_pbx_user_id"] = "14";
    // The transcript id is a number here and must reach the view as the text 9100.
    later["transcript_id"] = 9100;
    later["billsec"] = 75;
    auto source = QSharedPointer<zuv::callHistory>::create(&m_fixture.context);
    source->parseFromJSON(later);
    const auto row = rows.getAt(0).objectCast<zuv::callHistory>();
    // The expanded state is set on the row and is not part of the record, so the update has
    // nothing to replace it with.
    row->setExpanded(true);
    // Created after setExpanded(), so that a change signalled there is not counted with the
    // update.
    QSignalSpy rowChanged(&rows, &QAbstractItemModel::dataChanged);
    QVERIFY(row->update(source));
    QCOMPARE(name.shown(), "Grace");
    QCOMPARE(transcript.shown(), "9100");
    QCOMPARE(billsec.shown(), 75);
    QCOMPARE(row->contact()->id(), "14_user");
    QCOMPARE(row->id(), "5002");
    // What the user set on the row stays.
    QVERIFY(row->expanded());
    // The name, transcript id and duration all change, yet the list reports the row once.
    QCOMPARE(rowChanged.size(), 1);
}

void tst_callhistory::updateRefused()
{
    const auto row = parsed("5001");
    QSignalSpy changed(row.data(), &zuv::listItem::dataChanged);
    logTail log;
    QVERIFY(!row->update(nullptr));
    // An item of another type is refused like a null one and logs the same message, hence the
    // count of two below. The class name in the log tells which type was passed.
    QVERIFY(!row->update(QSharedPointer<zuv::callTravel>::create()));
    QCOMPARE(changed.size(), 0);
    QCOMPARE(row->remoteName(), "Customer Inc");
    QCOMPARE(log.text().count("update: item pointer is null"), 2);
    QVERIFY(log.text().contains("zuv::callTravel"));
    QVERIFY(log.text().contains("class zuv::callHistory"));
}

void tst_callhistory::findByTranscriptionId()
{
    zuv::list rows;
    // Positions matter below: 5001 has transcript 9001, 5003 has t-77, and 5002 and 5004 have
    // none, so an empty id must find 5002 at index 1 and not 5004 at index 3.
    rows.insert(0, {parsed("5001"), parsed("5002"), parsed("5003"), parsed("5004")});
    QCOMPARE(zuv::callHistory::findByTranscriptionId(rows, "t-77"), rows.getAt(2));
    // A numeric transcript id reads as its decimal text.
    QCOMPARE(zuv::callHistory::findByTranscriptionId(rows, "9001"), rows.getAt(0));
    QCOMPARE(zuv::callHistory::findByTranscriptionId(rows, "t-78"), nullptr);
    // The first row without a transcript.
    QCOMPARE(zuv::callHistory::findByTranscriptionId(rows, ""), rows.getAt(1));

    // The look-up reads the rows as they are now, so a cleared id is no longer found.
    rows.getAt(2).objectCast<zuv::callHistory>()->clearTranscriptionId();
    QCOMPARE(zuv::callHistory::findByTranscriptionId(rows, "t-77"), nullptr);
}

void tst_callhistory::automation_data()
{
    QTest::addColumn<QJsonObject>("row");
    QTest::addColumn<QString>("automationId");
    QTest::addColumn<QString>("copied");

    QTest::newRow("number and name") << record("5002") << "copy" << "[203][Alan Turing]";
    // A placeholder without a value is left in the text instead of being replaced by nothing.
    QTest::newRow("number only") << record("5004") << "copy" << "[+46709999999][$(REMOTE_NAME)]";
    QJsonObject nothing = record("5004");
    // This incoming record takes its remote number from src, so emptying it leaves the row with
    // neither number nor name.
    nothing["src"] = "";
    QTest::newRow("neither") << nothing << "copy" << "[$(REMOTE_NUMBER)][$(REMOTE_NAME)]";
    QTest::newRow("unknown automation") << record("5002") << "gone" << "before";
}

void tst_callhistory::automation()
{
    QFETCH(QJsonObject, row);
    QFETCH(QString, automationId);
    QFETCH(QString, copied);

    // Puts known text on the clipboard, which outlives a data row. An unknown automation must
    // leave it alone, and text from the row before would hide a wrong copy.
    QGuiApplication::clipboard()->setText("before");
    zuv::callHistory subject(&m_fixture.context);
    subject.parseFromJSON(row);
    logTail log;
    subject.triggerAutomation(automationId);
    QCOMPARE(QGuiApplication::clipboard()->text(), copied);
    // An unknown automation id is also passed over without a log entry.
    QVERIFY(!log.text().contains("triggerAutomation"));
}

void tst_callhistory::automationWithoutLocalUser()
{
    m_selectedLocalUser = nullptr;
    QGuiApplication::clipboard()->setText("before");
    const auto row = parsed("5002");
    logTail log;
    row->triggerAutomation("copy");
    QCOMPARE(QGuiApplication::clipboard()->text(), "before");
    QVERIFY(log.text().contains("triggerAutomation: no local user, automation not triggered"));
}

// An incoming row fetches its route once asked, with its GUID as one path
// segment, and lays it out as a finished call.
void tst_callhistory::callTravelFetched()
{
    QVERIFY(grantCallTravel(true));
    QJsonObject incoming = record("5002");
    // The GUID holds the characters that would split the path, start a query and start a fragment.
    // Encoded, they become %2F, %3F and %23 and the request keeps a single last segment.
    incoming["call_guid"] = "a/b?c#d";
    zuv::callHistory row(&m_fixture.context);
    row.parseFromJSON(incoming);
    QSignalSpy finished(m_rest.get(), &QNetworkAccessManager::finished);
    row.requestCallTravel();
    QVERIFY(replyHandled(finished));

    const QJsonArray seen = m_platform.requestsTo("GET", "/v1/user/calltravel/a%2Fb%3Fc%23d");
    QCOMPARE(seen.size(), 1);
    QCOMPARE(fakePlatformProcess::header(seen[0].toObject(), "Authorization"), "Bearer test-token");
    QCOMPARE(row.callTravel()->count(), 6);
    const auto last = row.callTravel()->getAt(5).objectCast<zuv::callTravel>();
    // The trailing space is expected: a route step shows an empty surname this way, whereas
    // remoteName() gives plain "Grace" for the same first name.
    QCOMPARE(last->displayName(), "Grace ");
    QCOMPARE(last->callDirection(), "IN");
    // A history row lays the route out as ended, so its last step has an end time. The last step
    // of a live call would still be running.
    QVERIFY(!last->isRunning());
    QCOMPARE(last->displayEndTime(), "+00:02:40");
}

void tst_callhistory::callTravelNotAsked_data()
{
    QTest::addColumn<QString>("direction");
    QTest::addColumn<bool>("permitted");

    QTest::newRow("outgoing") << "OUT" << true;
    // The direction is compared with regard to case, so "in" does not count as incoming.
    QTest::newRow("neither direction") << "in" << true;
    QTest::newRow("not permitted") << "IN" << false;
}

// Only incoming rows of a user who may see routes ask for them.
void tst_callhistory::callTravelNotAsked()
{
    QFETCH(QString, direction);
    QFETCH(bool, permitted);

    QVERIFY(grantCallTravel(permitted));
    QJsonObject row = record("5002");
    row["direction"] = direction;
    zuv::callHistory subject(&m_fixture.context);
    subject.parseFromJSON(row);
    // grantCallTravel() has just sent a permission request of its own, which would otherwise be
    // counted below.
    m_platform.clearRequests();
    subject.requestCallTravel();
    QVERIFY(m_rest->findChildren<QNetworkReply*>().isEmpty());
    QCOMPARE(m_platform.requests().size(), 0);
    QCOMPARE(subject.callTravel()->count(), 0);

    // Without the services there is nothing to ask.
    zuv::callHistory alone;
    // A row without a context must still parse. The record is an incoming one, so its direction is
    // not what stops the request.
    alone.parseFromJSON(record("5002"));
    alone.requestCallTravel();
    alone.triggerAutomation("copy");
    QVERIFY(m_rest->findChildren<QNetworkReply*>().isEmpty());
}

// A failed request leaves the route shown as it was.
void tst_callhistory::failedCallTravelKeepsRoute()
{
    // The right has to be loaded again because the last row of callTravelNotAsked() leaves it
    // denied.
    QVERIFY(grantCallTravel(true));
    const auto row = parsed("5002");
    QSignalSpy finished(m_rest.get(), &QNetworkAccessManager::finished);
    row->requestCallTravel();
    QVERIFY(replyHandled(finished));
    // The route must be filled before the failure, or an unchanged count afterwards would prove
    // nothing.
    QCOMPARE(row->callTravel()->count(), 6);

    QVERIFY(m_platform.setFailure("GET", "/user/calltravel/{guid}", 500));
    // A failed reply is deleted as it fails, so the network manager may never
    // report it finished: the REST layer's record of the failure, written after
    // the caller's handlers, marks its end.
    logTail log;
    row->requestCallTravel();
    QTRY_VERIFY_WITH_TIMEOUT(log.text().contains("network error"), 20000);
    // Two requests show that the second one really went out. The count of six alone would also
    // hold if the row had not asked again.
    QCOMPARE(m_platform.requestsTo("GET", "/v1/user/calltravel/guid-in-user").size(), 2);
    QCOMPARE(row->callTravel()->count(), 6);
}

// QTEST_MAIN creates a GUI application when Qt GUI is in use, which the clipboard tests need.
// QTEST_GUILESS_MAIN would not provide one.
QTEST_MAIN(tst_callhistory)
#include "tst_callhistory.moc"
