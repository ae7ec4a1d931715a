// A presence profile: its record as the platform sends it, and what its
// activation and cancellation ask of the platform stand-in.
#include "backend/restapimanager.h"
#include "contacts/calendar.h"
#include "contacts/icon.h"
#include "contacts/profile.h"
#include "tests/fakeplatform/fakeplatformprocess.h"
#include "tests/support/directorycontextdouble.h"
#include "tests/support/logtail.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <memory>

class tst_profile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void parse_data();
    void parse();
    void copyAndUpdate();
    void updateWithAnotherClassChangesNothing();
    void requests_data();
    void requests();

private:
    fakePlatformProcess m_platform;
    std::unique_ptr<zuv::restAPIManager> m_rest;
    directoryContextDouble m_context;
};

namespace {

// Malformed JSON gives an empty object and no error, so a slip in a literal shows up only as
// missing values.
QJsonObject profileRecord(const char* json)
{
    return QJsonDocument::fromJson(json).object();
}

// "none" stands for a null icon, so a missing one can be compared as text and is never
// dereferenced.
QString iconIdOf(const zuv::profile& item)
{
    return item.icon() ? item.icon()->id() : QStringLiteral("none");
}

QString apiCalendarIdOf(const zuv::profile& item)
{
    return item.apiCalendar() ? item.apiCalendar()->id() : QStringLiteral("none");
}

} // namespace

void tst_profile::initTestCase()
{
    // Makes id 5 resolvable for the records below, while 99 stays unknown.
    auto known = QSharedPointer<zuv::icon>::create(&m_context);
    known->setId("5");
    m_context.iconList.append(known);

    QVERIFY2(m_platform.start(), qPrintable(m_platform.errorString()));
    qputenv("ZUV_API_URL", m_platform.apiUrl().toUtf8());
    m_rest = std::make_unique<zuv::restAPIManager>();
    m_rest->setAccessToken(fakePlatformProcess::defaultToken);
    m_context.restManager = m_rest.get();
}

void tst_profile::parse_data()
{
    // Both records are parsed into the same profile, one after the other; the expected columns
    // describe it after the second.
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("system");
    QTest::addColumn<bool>("isDND");
    QTest::addColumn<int>("priority");
    QTest::addColumn<bool>("isNewTemplateProfile");
    QTest::addColumn<QString>("iconId");
    QTest::addColumn<QString>("apiCalendarId");
    QTest::addColumn<int>("calendars");

    // c1 is passed over because of its origin, and of c2 and c3, both "api", the first one wins.
    // All three still count as calendars.
    QTest::newRow("whole record")
        << QByteArray(R"({"id": "7", "name": "Lunch", "priority": 3, "pbx_user_id": "u1", "color": "#00ff00",
            "pbx_profile_type_id": "4", "profile_template_profile_id": "40", "pbx_icon_id": "5", "system": "dnd",
            "pbx_calendar": [{"pbx_calendar_id": "c1", "origin": "exchange"},
                             {"pbx_calendar_id": "c2", "origin": "api"},
                             {"pbx_calendar_id": "c3", "origin": "api"}]})")
        << QByteArray("{}") << "Lunch" << "dnd" << true << 3 << true << "5" << "c2" << 3;
    QTest::newRow("system null keeps the earlier one")
        << QByteArray(R"({"system": "dnd"})") << QByteArray(R"({"system": null})") << "" << "dnd" << true << 0 << false
        << "none" << "none" << 0;
    QTest::newRow("system absent keeps the earlier one")
        << QByteArray(R"({"system": "dnd"})") << QByteArray(R"({"name": "Busy"})") << "Busy" << "dnd" << true << 0
        << false << "none" << "none" << 0;
    // The text is kept as sent, but the flag depends on an exact, case-sensitive match.
    QTest::newRow("DND in capitals is not do not disturb")
        << QByteArray(R"({"system": "DND"})") << QByteArray("{}") << "" << "DND" << false << 0 << false << "none"
        << "none" << 0;
    // A value that is no number gives -1, while a record without the field leaves 0, as other rows
    // show.
    QTest::newRow("priority that is no number")
        << QByteArray(R"({"priority": "high"})") << QByteArray("{}") << "" << "" << false << -1 << false << "none"
        << "none" << 0;
    // Unlike system, the icon does not survive a later value that cannot be used: 99 matches no
    // icon, and 5 is dropped.
    QTest::newRow("unknown icon drops the earlier icon")
        << QByteArray(R"({"pbx_icon_id": "5"})") << QByteArray(R"({"pbx_icon_id": "99"})") << "" << "" << false << 0
        << false << "none" << "none" << 0;
    QTest::newRow("template profile needs both ids")
        << QByteArray(R"({"pbx_profile_type_id": "4"})") << QByteArray("{}") << "" << "" << false << 0 << false
        << "none" << "none" << 0;
    // The count of 2 shows that the second array replaces the first, as adding to it would give 3.
    // The api calendar is still c1 all the same, so it must not be looked up in the current list.
    QTest::newRow("a later calendar array keeps the first api calendar")
        << QByteArray(R"({"pbx_calendar": [{"pbx_calendar_id": "c1", "origin": "api"}]})")
        << QByteArray(R"({"pbx_calendar": [{"pbx_calendar_id": "c8", "origin": "api"}, {"pbx_calendar_id": "c9"}]})")
        << "" << "" << false << 0 << false << "none" << "c1" << 2;
}

void tst_profile::parse()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);

    zuv::profile item(&m_context);
    // Parsing has to report success even for a record without any known field, since several rows
    // pass {} as the second one.
    QVERIFY(item.parseFromJSON(QJsonDocument::fromJson(first).object()));
    QVERIFY(item.parseFromJSON(QJsonDocument::fromJson(second).object()));

    // QTEST compares with the column of that name in the current row, so the names must match
    // those in parse_data.
    QTEST(item.name(), "name");
    QTEST(item.system(), "system");
    QTEST(item.isDND(), "isDND");
    QTEST(item.priority(), "priority");
    QTEST(item.isNewTemplateProfile(), "isNewTemplateProfile");
    QTEST(iconIdOf(item), "iconId");
    QTEST(apiCalendarIdOf(item), "apiCalendarId");
    QTEST(item.calendars()->count(), "calendars");
}

void tst_profile::copyAndUpdate()
{
    zuv::profile source(&m_context);
    source.parseFromJSON(profileRecord(R"({"id": "7", "name": "Lunch", "priority": 3, "pbx_user_id": "u1",
        "color": "#00ff00", "pbx_icon_id": "5", "system": "dnd",
        "pbx_calendar": [{"pbx_calendar_id": "c2", "origin": "api"}]})"));
    // The cast gives null for any other class, which the check below catches. The caller owns the
    // copy, so the unique_ptr deletes it.
    std::unique_ptr<zuv::profile> copied(qobject_cast<zuv::profile*>(source.copy()));
    QVERIFY(copied);
    QCOMPARE(copied->id(), QString("7"));
    QCOMPARE(copied->name(), QString("Lunch"));
    QCOMPARE(copied->userId(), QString("u1"));
    QCOMPARE(copied->color(), QString("#00ff00"));
    QCOMPARE(copied->priority(), 3);
    QVERIFY(copied->isDND());
    QCOMPARE(iconIdOf(*copied), QString("5"));
    QCOMPARE(apiCalendarIdOf(*copied), QString("c2"));
    QCOMPARE(copied->calendars()->count(), 1);
    // The copy is a profile of its own: parsing it leaves the source alone.
    copied->parseFromJSON(profileRecord(R"({"name": "Meeting"})"));
    QCOMPARE(source.name(), QString("Lunch"));
}

void tst_profile::updateWithAnotherClassChangesNothing()
{
    zuv::profile item(&m_context);
    item.parseFromJSON(profileRecord(R"({"id": "7", "name": "Lunch"})"));
    logTail log;
    // A calendar is accepted as an argument but is no profile; it has to be turned down by the
    // return value, just like a null pointer.
    QVERIFY(!item.update(QSharedPointer<zuv::calendar>::create()));
    QVERIFY(!item.update(nullptr));
    // Does not tell which of the two calls wrote the message.
    QVERIFY(log.text().contains("update: item pointer is null"));
    QCOMPARE(item.name(), QString("Lunch"));
}

void tst_profile::requests_data()
{
    QTest::addColumn<QString>("userId");
    QTest::addColumn<QString>("id");
    // "activate", "cancel" (no argument) or the schedule id given to cancel.
    QTest::addColumn<QString>("call");
    // Empty: nothing is sent.
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("path");

    QTest::newRow("activate") << "u1" << "7" << "activate" << "POST" << "/v1/user/u1/profile/7";
    // Cancelling posts profile 0 for the user; the item's own id, 7, does not appear.
    QTest::newRow("cancel") << "u1" << "7" << "cancel" << "POST" << "/v1/user/u1/profile/0";
    // An empty id counts as none given, so it must not lead to a DELETE with an empty segment.
    QTest::newRow("cancel with an empty schedule id") << "u1" << "7" << "" << "POST" << "/v1/user/u1/profile/0";
    QTest::newRow("cancel a schedule") << "u1" << "7" << "42" << "DELETE" << "/v1/schedule/42/at-timestamp";
    QTest::newRow("id with a slash stays one segment")
        << "u1" << "a/b" << "activate" << "POST" << "/v1/user/u1/profile/a%2Fb";
    // Encoding the slashes is enough: inside the longer segment 4%2F..%2F2 the dots no longer mean
    // the parent folder.
    QTest::newRow("schedule id with a slash stays one segment")
        << "u1" << "7" << "4/../2" << "DELETE" << "/v1/schedule/4%2F..%2F2/at-timestamp";
    QTest::newRow("no user id") << "" << "7" << "activate" << "" << "";
    // Encoding cannot help here, because a segment of just two dots means the parent even when the
    // dots are encoded. So nothing may be sent.
    QTest::newRow("schedule id ..") << "u1" << "7" << ".." << "" << "";
}

void tst_profile::requests()
{
    QFETCH(QString, userId);
    QFETCH(QString, id);
    QFETCH(QString, call);
    QFETCH(QString, method);
    QFETCH(QString, path);
    // Otherwise the marker of an earlier row would spoil the count below, and old requests would
    // end up in seen.
    QVERIFY(m_platform.clearRequests());

    zuv::profile item(&m_context);
    item.parseFromJSON(QJsonObject{{"id", id}, {"pbx_user_id", userId}});
    // Anything but the two words, the empty string included, is passed on as a schedule id.
    if (call == "activate")
        item.activate();
    else if (call == "cancel")
        item.cancel();
    else
        item.cancel(call);
    // A marker request after it: once the marker is in, whatever the call
    // sent is in too.
    zuv::profile marker(&m_context);
    // User m appears in no row, so the marker's path cannot be mistaken for a tested one.
    marker.parseFromJSON(QJsonObject{{"id", "marker"}, {"pbx_user_id", "m"}});
    marker.activate();
    QTRY_COMPARE(m_platform.requestsTo("POST", "/v1/user/m/profile/marker").size(), 1);

    QStringList seen;
    for (const QJsonValue& request : m_platform.requests()) {
        if (request["path"].toString() != "/v1/user/m/profile/marker")
            seen << request["method"].toString() + " " + request["path"].toString();
    }
    // Comparing whole lists also catches a request sent twice, or one sent in addition to the
    // expected one.
    QCOMPARE(seen, method.isEmpty() ? QStringList() : QStringList{method + " " + path});
}

QTEST_MAIN(tst_profile)
#include "tst_profile.moc"
