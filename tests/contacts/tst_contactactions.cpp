// What a directory entry's actions ask of the platform stand-in, and what a
// refused or an accepted reply leaves shown.
#include "backend/restapimanager.h"
#include "base/utility.h"
#include "contacts/contact.h"
#include "contacts/schedule.h"
#include "tests/fakeplatform/fakeplatformprocess.h"
#include "tests/support/directorycontextdouble.h"
#include "tests/support/logtail.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

#include <functional>
#include <memory>

namespace {

using action = std::function<void(zuv::contact&)>;

// One string covers both directions of a note. The ampersand would split a form body if sent raw,
// the bold tag must show as text, and of the two addresses just the https one may turn into a
// link.
const QString hostileNote = QStringLiteral("Back at 3 & ask <b>Bo</b>: https://example.com/a?b=1 file:///etc/passwd");

// The actions of the tables by name.
action actionNamed(const QString& name)
{
    // The table is built on the first call and kept. A row in a data function must use one of
    // these keys exactly, since the name is looked up at run time and not checked when compiling.
    static const QHash<QString, action> actions = {
        {"pickup", [](zuv::contact& entry) { entry.pickupCall(); }},
        {"toggleFavorite", [](zuv::contact& entry) { entry.toggleFavorite(); }},
        {"hideNumber", [](zuv::contact& entry) { entry.requestHideNumber(true); }},
        {"showNumber", [](zuv::contact& entry) { entry.requestHideNumber(false); }},
        {"callWaitingOn", [](zuv::contact& entry) { entry.requestCallWaiting(true); }},
        {"callWaitingOff", [](zuv::contact& entry) { entry.requestCallWaiting(false); }},
        {"readNote", [](zuv::contact& entry) { entry.requestOperatorNote(); }},
        {"writeNote", [](zuv::contact& entry) { entry.requestOperatorNoteUpdate(hostileNote); }},
        {"profile", [](zuv::contact& entry) { entry.requestProfile("100001"); }},
        {"profileOutsideSegment", [](zuv::contact& entry) { entry.requestProfile("../admin"); }},
        {"exceptionOn", [](zuv::contact& entry) { entry.requestProfileException(true); }},
        {"exceptionOff", [](zuv::contact& entry) { entry.requestProfileException(false); }},
        {"toggleException", [](zuv::contact& entry) { entry.toggleProfileException(); }},
        {"nextEvent",
         [](zuv::contact& entry) {
             // Only a next event that has begun is asked for again.
             QSharedPointer<zuv::schedule> begun = zuv::schedule::create();
             // The event began 60 seconds ago and has 600 seconds to run, so it counts as begun
             // whenever the test runs. Both times are made in UTC and the ISO text carries that
             // mark, so the zone set in initTestCase does not shift them.
             begun->parseFromJSON({{"id", "n1"},
                                   {"start", QDateTime::currentDateTimeUtc().addSecs(-60).toString(Qt::ISODate)},
                                   {"end", QDateTime::currentDateTimeUtc().addSecs(600).toString(Qt::ISODate)}});
             // The event has to be in place before the call below, which looks at the entry's
             // present next event to decide whether to ask.
             entry.setNextEvent(begun);
             // Called by name through the meta-object. The entry lives in the calling thread, so
             // the call runs at once and has returned before the lambda ends. If the name no
             // longer resolved, nothing would be sent and the "next event" row would time out.
             QMetaObject::invokeMethod(&entry, "requestUpdateNextEvent");
         }},
    };
    // An unknown name gives an empty std::function, and calling that throws std::bad_function_call
    // instead of passing quietly.
    return actions.value(name);
}

QString shownNote(const QString& text)
{
    // Escaping comes first, so the note's own tags become text such as &lt;b&gt; and the anchors
    // added afterwards stay real markup. The other way round, the anchors would be escaped as
    // well.
    return zuv::utility::fixWebLinks(text.toHtmlEscaped());
}

} // namespace

// Qt Test runs the private slots and feeds each function the rows of its _data partner. The fake
// platform, the REST manager and the context are shared by all rows, so the rows stay independent
// through the reset in init().
class tst_contactactions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // Runs before each row of a data-driven function, not just once per function.
    void init();
    void requests_data();
    void requests();
    void idOutsideOneSegmentSendsNothing_data();
    void idOutsideOneSegmentSendsNothing();
    void shownAfterReply_data();
    void shownAfterReply();
    void noteReadBack();

private:
    // Builds an entry from its directory key, such as "1001_user", and the platform's record,
    // whose "id" is the value that appears in request paths.
    QSharedPointer<zuv::contact> entry(const QString& listId, const QJsonObject& record);

    // Members are destroyed in reverse order: the context goes before the manager it points to,
    // and the manager goes before the process it talks to.
    fakePlatformProcess m_platform;
    std::unique_ptr<zuv::restAPIManager> m_rest;
    directoryContextDouble m_context;
};

void tst_contactactions::initTestCase()
{
    // A zone whose id needs encoding in a query.
    qputenv("TZ", "Etc/GMT+1");
    // A failure here ends initTestCase, and Qt Test then runs none of the test functions.
    QVERIFY2(m_platform.start(), qPrintable(m_platform.errorString()));
    // The address is asked for after the process has started, and it is put in the environment
    // before the manager is constructed.
    qputenv("ZUV_API_URL", m_platform.apiUrl().toUtf8());
    m_rest = std::make_unique<zuv::restAPIManager>();
    m_rest->setAccessToken(fakePlatformProcess::defaultToken);
    // The context holds a plain pointer; m_rest keeps ownership and is not replaced later.
    m_context.restManager = m_rest.get();
}

void tst_contactactions::init()
{
    // Rows rely on an empty request list and on no refusal left from the row before. For example,
    // "note refused" makes the note route fail, and noteReadBack later needs the same route to
    // accept a note.
    QVERIFY2(m_platform.reset(), qPrintable(m_platform.errorString()));
    m_context.profileList.clear();
    // A count left over from "favourite accepted" would make the next row, "favourite refused",
    // fail, because that row expects no order change.
    m_context.orderChanges = 0;
}

QSharedPointer<zuv::contact> tst_contactactions::entry(const QString& listId, const QJsonObject& record)
{
    // The entry keeps using the context member, which outlives it because entries are local to the
    // test functions.
    auto made = QSharedPointer<zuv::contact>::create(&m_context);
    made->setId(listId);
    made->parseFromJSON(record);
    return made;
}

// Each row gives the exact request an action must produce. Paths are written as sent, still
// percent-encoded, and an empty query or body means that part must be empty, as it is compared
// too.
void tst_contactactions::requests_data()
{
    QTest::addColumn<QString>("listId");
    QTest::addColumn<QJsonObject>("record");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("body");

    const QJsonObject user{{"id", "1001"}};
    const QJsonObject favoriteUser{{"id", "1001"}, {"favorite", true}};
    const QJsonObject contact{{"id", "50001"}};
    // The flag is the text "1" here and a JSON true in the user record above. Both must be read as
    // a favourite, since both rows expect DELETE.
    const QJsonObject favoriteContact{{"id", "50001"}, {"favorite", "1"}};
    // Worked out from the running zone, which initTestCase has already set. The plus sign in
    // Etc/GMT+1 could be read as a space if it were sent raw in a query.
    const QString zone =
        "timezone=" + QString::fromLatin1(zuv::utility::escape(QString::fromUtf8(QTimeZone::systemTimeZoneId())));

    QTest::newRow("pickup") << "1001_user" << user << "pickup" << "POST" << "/v1/user/pickup/1001" << "" << "";
    QTest::newRow("favourite a user") << "1001_user" << user << "toggleFavorite" << "POST" << "/v1/user/1001/favorite"
                                      << "" << "";
    QTest::newRow("unfavourite a user") << "1001_user" << favoriteUser << "toggleFavorite" << "DELETE"
                                        << "/v1/user/1001/favorite" << "" << "";
    QTest::newRow("favourite a contact") << "50001_contact" << contact << "toggleFavorite" << "POST"
                                         << "/v1/contact/50001/favorite" << "" << "";
    QTest::newRow("unfavourite a contact") << "50001_contact" << favoriteContact << "toggleFavorite" << "DELETE"
                                           << "/v1/contact/50001/favorite" << "" << "";
    QTest::newRow("hide number") << "1001_user" << user << "hideNumber" << "PATCH" << "/v1/user/1001" << ""
                                 << "default_hidden_callerid=1";
    QTest::newRow("show number") << "1001_user" << user << "showNumber" << "PATCH" << "/v1/user/1001" << ""
                                 << "default_hidden_callerid=0";
    QTest::newRow("call waiting on") << "1001_user" << user << "callWaitingOn" << "PATCH" << "/v1/user/1001" << ""
                                     << "status_callwaiting=1";
    QTest::newRow("call waiting off") << "1001_user" << user << "callWaitingOff" << "PATCH" << "/v1/user/1001" << ""
                                      << "status_callwaiting=0";
    QTest::newRow("note of a user") << "1001_user" << user << "readNote" << "GET" << "/v1/operator/user/1001/note" << ""
                                    << "";
    QTest::newRow("note of a contact") << "50001_contact" << contact << "readNote" << "GET"
                                       << "/v1/operator/contact/50001/note" << "" << "";
    // The expected body uses the same escape helper as a reference, so the row checks that the
    // whole note travels as one field, not how the helper itself encodes.
    QTest::newRow("write note") << "50001_contact" << contact << "writeNote" << "POST" << "/v1/operator/contact/50001/note"
                                << "" << "note=" + QString::fromLatin1(zuv::utility::escape(hostileNote));
    QTest::newRow("profile") << "1001_user" << user << "profile" << "GET" << "/v1/profile/100001" << "" << "";
    // The slash becomes %2F, so "../admin" stays a single segment below /v1/profile/ and does not
    // climb out of it.
    QTest::newRow("profile id with path characters") << "1001_user" << user << "profileOutsideSegment" << "GET"
                                                     << "/v1/profile/..%2Fadmin" << "" << "";
    // Exceptions go through the contact path even for a user entry, unlike favourites, whose path
    // follows the kind of entry.
    QTest::newRow("profile exception on") << "1001_user" << user << "exceptionOn" << "POST"
                                          << "/v1/contact/1001/profileexception" << "" << "";
    QTest::newRow("profile exception off") << "50001_contact" << contact << "exceptionOff" << "DELETE"
                                           << "/v1/contact/50001/profileexception" << "" << "";
    // An exception id in the record marks the exception as already on, so the toggle must send
    // DELETE. Without that field the same toggle sends POST, as the rows of shownAfterReply show.
    QTest::newRow("toggle a priority contact off")
        << "50001_contact" << QJsonObject{{"id", "50001"}, {"pbx_profile_exception_id", "3"}} << "toggleException"
        << "DELETE" << "/v1/contact/50001/profileexception" << "" << "";
    QTest::newRow("next event") << "1001_user" << user << "nextEvent" << "GET" << "/v1/user/1001/profile/schedule/next"
                                << zone << "";
    // Each reserved character has to be encoded: a raw question mark would start the query, a raw
    // hash would cut off the rest as a fragment, and raw slashes would add segments.
    QTest::newRow("id with path characters") << "1001_user" << QJsonObject{{"id", "1001/../../admin?x=1#"}} << "pickup"
                                             << "POST" << "/v1/user/pickup/1001%2F..%2F..%2Fadmin%3Fx%3D1%23" << ""
                                             << "";
}

void tst_contactactions::requests()
{
    QFETCH(QString, listId);
    QFETCH(QJsonObject, record);
    QFETCH(QString, action);
    QFETCH(QString, method);
    QFETCH(QString, path);
    QFETCH(QString, query);
    QFETCH(QString, body);

    const auto item = entry(listId, record);
    actionNamed(action)(*item);

    // The action's request comes first; what its reply brings (a
    // schedule's icon) may follow.
    QJsonArray seen;
    // The macro evaluates its expression repeatedly while running the event loop, so the
    // assignment inside it refreshes the list on each try and leaves the last one in "seen".
    QTRY_VERIFY(!(seen = m_platform.requests()).isEmpty());
    const QJsonObject request = seen.first().toObject();
    QCOMPARE(request["method"].toString(), method);
    QCOMPARE(request["path"].toString(), path);
    QCOMPARE(request["query"].toString(), query);
    QCOMPARE(request["body"].toString(), body);
}

void tst_contactactions::idOutsideOneSegmentSendsNothing_data()
{
    QTest::addColumn<QString>("id");

    // With no id the path would end in a bare slash and name no entry.
    QTest::newRow("empty") << "";
    // Dots are unreserved in URLs, so percent-encoding does not protect these two ids. A path
    // ending in "/pickup/.." would resolve to its parent, which is why such ids are refused rather
    // than encoded.
    QTest::newRow("dot") << ".";
    QTest::newRow("dot dot") << "..";
}

// An id that cannot stand as one path segment sends nothing: the next
// request is the only one the platform sees.
void tst_contactactions::idOutsideOneSegmentSendsNothing()
{
    QFETCH(QString, id);

    const auto refused = entry("9_contact", {{"id", id}});
    // Created before the actions so that their messages fall within what it reads.
    logTail log;
    refused->pickupCall();
    refused->toggleFavorite();
    refused->requestOperatorNoteUpdate("x");
    // One matching message satisfies this line; that none of the three calls sent a request is
    // shown by the count below.
    QVERIFY(log.text().contains("id cannot be sent"));

    // A valid request serves as a marker. Waiting for it gives a wrongly sent earlier request time
    // to show up, which a check for an empty list made straight away would miss.
    entry("1001_user", {{"id", "1001"}})->pickupCall();
    QJsonArray seen;
    QTRY_COMPARE((seen = m_platform.requests()).size(), 1);
    QCOMPARE(seen.first()["path"].toString(), QString("/v1/user/pickup/1001"));
    // The refused toggle must also leave the entry in its place: 2 is where a contact that is no
    // favourite sits.
    QCOMPARE(refused->folderIndex(), 2);
}

// Each row names an action, the route that may be made to fail, and one piece of the entry's state
// to compare once the reply is in. "shown" must be a key of the state table in shownAfterReply.
void tst_contactactions::shownAfterReply_data()
{
    QTest::addColumn<QString>("listId");
    QTest::addColumn<QJsonObject>("record");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("route");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QVariant>("expected");

    const QJsonObject user{{"id", "1002"}};
    const QJsonObject favoriteContact{{"id", "50001"}, {"favorite", true}};
    const QJsonObject contact{{"id", "50001"}};
    const QJsonObject priorityContact{{"id", "50001"}, {"pbx_profile_exception_id", "3"}};
    // Failure routes are templates with an {id} placeholder and no /v1 prefix, unlike the literal
    // paths in requests_data.
    const QString noteRoute = "/operator/contact/{id}/note";
    const QString exceptionRoute = "/contact/{id}/profileexception";

    // The folder rows use 0 for a favourite, 1 for a user and 2 for a contact, so an accepted
    // favourite moves this user from 1 to 0 and a refused one leaves it at 1.
    QTest::newRow("favourite accepted") << "1002_user" << user << "toggleFavorite" << "POST" << "/user/{id}/favorite"
                                        << false << "folderIndex" << QVariant(0);
    QTest::newRow("favourite refused") << "1002_user" << user << "toggleFavorite" << "POST" << "/user/{id}/favorite"
                                       << true << "folderIndex" << QVariant(1);
    QTest::newRow("unfavourite accepted") << "50001_contact" << favoriteContact << "toggleFavorite" << "DELETE"
                                          << "/contact/{id}/favorite" << false << "folderIndex" << QVariant(2);
    QTest::newRow("unfavourite refused") << "50001_contact" << favoriteContact << "toggleFavorite" << "DELETE"
                                         << "/contact/{id}/favorite" << true << "folderIndex" << QVariant(0);
    QTest::newRow("note saved") << "50001_contact" << contact << "writeNote" << "POST" << noteRoute << false
                                << "operatorNote" << QVariant(shownNote(hostileNote));
    QTest::newRow("note refused") << "50001_contact" << contact << "writeNote" << "POST" << noteRoute << true
                                  << "operatorNote" << QVariant("Old note");
    QTest::newRow("priority contact accepted") << "50001_contact" << contact << "toggleException" << "POST"
                                               << exceptionRoute << false << "containsProfileException"
                                               << QVariant(true);
    QTest::newRow("priority contact refused") << "50001_contact" << contact << "toggleException" << "POST"
                                              << exceptionRoute << true << "containsProfileException"
                                              << QVariant(false);
    QTest::newRow("priority ended accepted") << "50001_contact" << priorityContact << "toggleException" << "DELETE"
                                             << exceptionRoute << false << "containsProfileException"
                                             << QVariant(false);
    QTest::newRow("priority ended refused") << "50001_contact" << priorityContact << "toggleException" << "DELETE"
                                            << exceptionRoute << true << "containsProfileException" << QVariant(true);
    QTest::newRow("profile fetched") << "1001_user" << QJsonObject{{"id", "1001"}} << "profile" << "GET"
                                     << "/profile/{id}" << false << "selectedProfile" << QVariant("100001");
}

void tst_contactactions::shownAfterReply()
{
    QFETCH(QString, listId);
    QFETCH(QJsonObject, record);
    QFETCH(QString, action);
    QFETCH(QString, method);
    QFETCH(QString, route);
    QFETCH(bool, refused);
    QFETCH(QString, shown);
    QFETCH(QVariant, expected);

    // The failure must be set up before the action runs, so that the reply to that very request is
    // the refused one.
    if (refused)
        QVERIFY(m_platform.setFailure(method, route, 500));
    const auto item = entry(listId, record);
    // A known text to start from, so that a refused write can be seen to keep it and an accepted
    // one to replace it.
    item->setOperatorNote("Old note");
    // Connected before the action so that its reply cannot be missed. The manager's signal also
    // fires for replies with an error, so refused rows end the wait too.
    QSignalSpy replies(m_rest.get(), &QNetworkAccessManager::finished);
    actionNamed(action)(*item);
    QTRY_COMPARE(replies.count(), 1);

    // The state is read after the reply has been handled. A row without a selected profile gives
    // an empty string here instead of following a null pointer.
    const QHash<QString, QVariant> state = {
        {"folderIndex", item->folderIndex()},
        {"operatorNote", item->operatorNote()},
        {"containsProfileException", item->containsProfileException()},
        {"selectedProfile", item->selectedProfile() ? item->selectedProfile()->id() : QString()},
    };
    // A name in "shown" that is not a key gives an invalid QVariant, which matches none of the
    // expected values.
    QCOMPARE(state.value(shown), expected);
    // The directory must be told to reorder when the change is accepted and must hear nothing when
    // it is refused. More than one notice is allowed.
    if (shown == "folderIndex")
        QCOMPARE(m_context.orderChanges > 0, !refused);
}

// A note saved on the platform reads back as plain text whose only links
// are web and mail addresses.
void tst_contactactions::noteReadBack()
{
    const auto writer = entry("50001_contact", {{"id", "50001"}});
    QSignalSpy replies(m_rest.get(), &QNetworkAccessManager::finished);
    writer->requestOperatorNoteUpdate(hostileNote);
    QTRY_COMPARE(replies.count(), 1);

    // A second entry with the same id has never held the note, so what it shows must come from the
    // platform's reply and not from the writer's own state.
    const auto reader = entry("50001_contact", {{"id", "50001"}});
    reader->requestOperatorNote();
    // The spy keeps counting from the save, so the read is the second reply.
    QTRY_COMPARE(replies.count(), 2);
    QCOMPARE(reader->operatorNote(), shownNote(hostileNote));
    // Matching up to the closing quote shows that the link stops at the end of the address and
    // takes in none of the text after it.
    QVERIFY(reader->operatorNote().contains("<a href=\"https://example.com/a?b=1\""));
    QVERIFY(!reader->operatorNote().contains("<b>"));
    // The file address may still appear as text; it just must not be a link target.
    QVERIFY(!reader->operatorNote().contains("href=\"file:"));
}

// Provides main() with an application object, whose event loop the network replies and the QTRY
// macros need. The moc file is included below because the Q_OBJECT class is declared in this
// source file and not in a header.
QTEST_MAIN(tst_contactactions)
#include "tst_contactactions.moc"
