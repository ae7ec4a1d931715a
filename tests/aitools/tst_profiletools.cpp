// profiles_list, set_profile and cancel_profile as a model calls them,
// against the platform stand-in: the user's profiles fetched and the
// unknown ones added to the shared list once, a profile switched on or off
// through the profile's own requests and reported done only once the
// platform took it, and ids that are not the user's refused before anything
// is sent.
#include "ai/tools/cancelprofiletool.h"
#include "ai/tools/profileslisttool.h"
#include "ai/tools/setprofiletool.h"
#include "backend/restapimanager.h"
#include "contacts/profile.h"
#include "tests/aitools/owndirectory.h"
#include "tests/aitools/toolcall.h"
#include "tests/fakeplatform/fakeplatformprocess.h"

#include <QJsonArray>
#include <QTest>

#include <memory>

class tst_profiletools : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void listing();
    void listingRefusedOrEmpty_data();
    void listingRefusedOrEmpty();
    void setting_data();
    void setting();
    void cancelling_data();
    void cancelling();
    void withoutOwnUser();

private:
    QSharedPointer<zuv::profile> addProfile(const QString& id, const QString& name, const QString& userId);
    // What the platform saw: "METHOD path", one per request.
    QStringList seen();

    fakePlatformProcess m_platform;
    std::unique_ptr<zuv::restAPIManager> m_rest;
    // Declared after m_rest, whose pointer it is given, so it is destroyed first. m_directory and
    // m_me point into it and own nothing.
    std::unique_ptr<ownDirectory> m_own;
    zuv::directoryFeature* m_directory = nullptr;
    zuv::contact* m_me = nullptr;
    zuv::assistantToolContext m_context;
};

void tst_profiletools::initTestCase()
{
    QVERIFY2(m_platform.start(), qPrintable(m_platform.errorString()));
    // Set before the manager is created, so the address is in place whenever the manager reads it.
    qputenv("ZUV_API_URL", m_platform.apiUrl().toUtf8());
    m_rest = std::make_unique<zuv::restAPIManager>();
    m_rest->setAccessToken(fakePlatformProcess::defaultToken);
    m_own = std::make_unique<ownDirectory>(m_rest.get());
    m_directory = &m_own->feature;
    m_me = m_own->me.data();
    // The tests change the selected profile on m_me while the tools reach the user through the
    // directory, so both must be the same object.
    QCOMPARE(m_directory->ownUser(), m_me);
    m_context = {.rest = m_rest.get(), .directory = m_directory, .closePanel = {}};
    addProfile("p1", "Lunch", "7");
    addProfile("p2", "Meeting", "7");
    // Known to the directory but owned by user 8, which lets setting() tell a foreign profile from
    // an unknown one.
    addProfile("p8", "Colleague's lunch", "8");
}

QSharedPointer<zuv::profile> tst_profiletools::addProfile(const QString& id, const QString& name,
                                                          const QString& userId)
{
    auto made = QSharedPointer<zuv::profile>::create(m_directory->itemContext());
    // Uses the same field names as the platform's reply in listing(), so these entries are filled
    // by parsing too.
    made->parseFromJSON({{"id", id}, {"name", name}, {"pbx_user_id", userId}});
    m_directory->profiles()->append(made);
    return made;
}

void tst_profiletools::init()
{
    // Replies left from an earlier row would let a refusal row succeed: "forced" and "refused" in
    // cancelling_data() post to the same route, and just the first scripts a reply.
    QVERIFY(m_platform.reset());
    QVERIFY(m_platform.clearRequests());
    m_me->setSelectedProfile({});
    m_me->setSelectedProfileType(zuv::ProfileType::Unknown);
    m_me->setSelectedProfileScheduleId({});
}

// Recorded paths carry the "/v1" prefix, while setReply() is given paths without it:
// "/user/7/profile/p2" is seen as "POST /v1/user/7/profile/p2". The query is left out, so
// listing() checks it separately.
QStringList tst_profiletools::seen()
{
    QStringList requests;
    for (const QJsonValue& one : m_platform.requests())
        requests << one["method"].toString() + ' ' + one["path"].toString();
    return requests;
}

void tst_profiletools::listing()
{
    // p1 is already in the shared list under the name "Lunch", so the new name shows which copy is
    // used where; p9 is new. p1 has no calendar and is expected as not schedulable, p9 has two
    // calendar entries and is expected as schedulable.
    const QJsonArray fetched{
        QJsonObject{{"id", "p1"}, {"name", "Lunch break"}, {"pbx_user_id", "7"}, {"system", QJsonValue()}},
        QJsonObject{{"id", "p9"},
                    {"name", "Do not disturb"},
                    {"pbx_user_id", "7"},
                    {"system", "dnd"},
                    {"pbx_calendar", QJsonArray{QJsonObject{{"id", "c1"}, {"origin", "pbx"}},
                                                QJsonObject{{"id", "c2"}, {"origin", "api"}}}}}};
    QVERIFY(m_platform.setReply("GET", "/user/7/profiles", {{"json", QJsonObject{{"profiles", fetched}}}}));
    // The selected object is the shared copy of p1, yet the entry listed from the fetched copy has
    // to come out as selected.
    m_me->setSelectedProfile(m_directory->profiles()->getById("p1").objectCast<zuv::profile>());
    zuv::profilesListTool list(m_context);
    zuv::setProfileTool set(m_context);

    // Not known before the list is fetched.
    QCOMPARE(toolCall(set, {{"profileId", "p9"}}).text(), "Unknown profile id 'p9' — call profiles_list first");

    // The second round has to fetch again, give the same answer and not add p9 a second time.
    for (int round = 0; round < 2; ++round) {
        toolCall made(list, {{"ignored", true}});
        QVERIFY(made.awaited());
        QCOMPARE(made.answers(), 1);
        // The entries come from the fetched copies.
        QCOMPARE(made.text(), R"([{"canSchedule":false,"isSelected":true,"profileId":"p1","profileName":"Lunch break",)"
                              R"("system":""},{"canSchedule":true,"isSelected":false,"profileId":"p9",)"
                              R"("profileName":"Do not disturb","system":"dnd"}])");
    }
    QCOMPARE(seen(), (QStringList{"GET /v1/user/7/profiles", "GET /v1/user/7/profiles"}));
    QCOMPARE(m_platform.requests().at(0)["query"].toString(), "limit=200");
    // The new profile joined the shared list once; the known one stayed as it was.
    zuv::list& known = *m_directory->profiles();
    // Three profiles from initTestCase() plus p9; adding it in both rounds would give 5.
    QCOMPARE(known.count(), 4);
    QCOMPARE(known.getById("p1").objectCast<zuv::profile>()->name(), "Lunch");

    // The id refused at the start is accepted now that listing has put p9 into the shared list.
    QVERIFY(m_platform.setReply("POST", "/user/7/profile/p9", {{"json", QJsonObject{}}}));
    toolCall activated(set, {{"profileId", "p9"}});
    QVERIFY(activated.awaited());
    QCOMPARE(activated.text(), R"({"profileId":"p9","profileName":"Do not disturb","status":"done"})");
    // init() does not restore the shared list, so p9 would otherwise stay for the tests that
    // follow.
    QVERIFY(known.remove(QStringLiteral("p9")));
}

void tst_profiletools::listingRefusedOrEmpty_data()
{
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<QString>("answer");

    // The number in the message is Qt's QNetworkReply error code, not the HTTP status: 500 becomes
    // InternalServerError, 401. The "error 203" in later rows is ContentNotFoundError, from a 404.
    QTest::newRow("refused") << QJsonObject{{"status", 500}, {"json", QJsonObject{}}}
                             << "Failed to fetch profiles (error 401)";
    QTest::newRow("no profiles") << QJsonObject{{"json", QJsonObject{{"profiles", QJsonArray()}}}} << "[]";
    // A reply that arrives without an error but cannot be parsed counts as an empty list, not as a
    // failure.
    QTest::newRow("not JSON") << QJsonObject{{"body", "<html>"}} << "[]";
}

void tst_profiletools::listingRefusedOrEmpty()
{
    QFETCH(QJsonObject, reply);
    QFETCH(QString, answer);

    QVERIFY(m_platform.setReply("GET", "/user/7/profiles", reply));
    zuv::profilesListTool list(m_context);
    toolCall made(list, {});
    QVERIFY(made.awaited());
    QCOMPARE(made.answers(), 1);
    QCOMPARE(made.text(), answer);
}

void tst_profiletools::setting_data()
{
    // A QJsonValue column, so that rows can carry a number or no value at all, besides strings.
    QTest::addColumn<QJsonValue>("profileId");
    // The route the platform accepts; empty: none, so it refuses (404).
    QTest::addColumn<QString>("accepted");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("requests");

    const QString meeting = R"({"profileId":"p2","profileName":"Meeting","status":"done"})";
    QTest::newRow("activated") << QJsonValue("p2") << "/user/7/profile/p2" << meeting
                               << QStringList{"POST /v1/user/7/profile/p2"};
    QTest::newRow("white space around") << QJsonValue(" p2 ") << "/user/7/profile/p2" << meeting
                                        << QStringList{"POST /v1/user/7/profile/p2"};
    // With no reply scripted the platform refuses, but the request was still sent and must be
    // seen.
    QTest::newRow("refused") << QJsonValue("p1") << "" << "Failed to activate profile 'Lunch' (error 203)"
                             << QStringList{"POST /v1/user/7/profile/p1"};
    // Ownership is checked before sending, so the request list stays empty.
    QTest::newRow("another user's") << QJsonValue("p8") << "" << "Profile 'p8' does not belong to the current user"
                                    << QStringList();
    QTest::newRow("unknown") << QJsonValue("../p2") << "" << "Unknown profile id '../p2' — call profiles_list first"
                             << QStringList();
    QTest::newRow("a number") << QJsonValue(2) << "" << "Missing or empty required argument 'profileId'"
                              << QStringList();
    QTest::newRow("blank") << QJsonValue("  ") << "" << "Missing or empty required argument 'profileId'"
                           << QStringList();
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << ""
                             << "Missing or empty required argument 'profileId'" << QStringList();
}

void tst_profiletools::setting()
{
    QFETCH(QJsonValue, profileId);
    QFETCH(QString, accepted);
    QFETCH(QString, answer);
    QFETCH(QStringList, requests);

    if (!accepted.isEmpty())
        QVERIFY(m_platform.setReply("POST", accepted, {{"json", QJsonObject{}}}));
    zuv::setProfileTool set(m_context);
    QJsonObject arguments;
    // Undefined marks the "missing" row: the key is left out and the tool gets an empty object.
    if (!profileId.isUndefined())
        arguments.insert("profileId", profileId);
    toolCall made(set, arguments);
    QVERIFY(made.awaited());
    QCOMPARE(made.answers(), 1);
    QCOMPARE(made.text(), answer);
    // Compares the whole list, so a repeated request fails as well as an absent one.
    QCOMPARE(seen(), requests);
}

void tst_profiletools::cancelling_data()
{
    QTest::addColumn<QString>("inEffect");
    // Holds the enum as an int; cancelling() casts it back.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("scheduleId");
    QTest::addColumn<QString>("profileId");
    // "METHOD path" the platform accepts; empty: none, so it refuses (404).
    QTest::addColumn<QString>("accepted");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("requests");

    const QString lunch = R"({"profileId":"p1","profileName":"Lunch","status":"done"})";
    // Switching off posts to profile id 0, not to the id of the profile being cancelled.
    QTest::newRow("forced") << "p1" << int(zuv::ProfileType::Forced) << "" << "p1" << "POST /user/7/profile/0"
                            << lunch << QStringList{"POST /v1/user/7/profile/0"};
    QTest::newRow("default") << "p1" << int(zuv::ProfileType::Default) << "" << " p1 " << "POST /user/7/profile/0"
                             << lunch << QStringList{"POST /v1/user/7/profile/0"};
    // A planned profile is ended through its schedule entry: scheduleId "s5" becomes part of the
    // DELETE path.
    QTest::newRow("planned: this occurrence only")
        << "p1" << int(zuv::ProfileType::Scheduled) << "s5" << "p1" << "DELETE /schedule/s5/at-timestamp" << lunch
        << QStringList{"DELETE /v1/schedule/s5/at-timestamp"};
    QTest::newRow("refused") << "p1" << int(zuv::ProfileType::Forced) << "" << "p1" << ""
                             << "Failed to cancel profile 'Lunch' (error 203)"
                             << QStringList{"POST /v1/user/7/profile/0"};
    // Without a schedule id there is no entry to address, so nothing is sent, not even the post to
    // profile 0.
    QTest::newRow("planned without its entry") << "p1" << int(zuv::ProfileType::Scheduled) << "" << "p1" << ""
                                               << "Profile 'Lunch' cannot be cancelled" << QStringList();
    QTest::newRow("of no known kind") << "p1" << int(zuv::ProfileType::Unknown) << "" << "p1" << ""
                                      << "Profile 'Lunch' cannot be cancelled" << QStringList();
    QTest::newRow("another one in effect")
        << "p2" << int(zuv::ProfileType::Forced) << "" << "p1" << ""
        << "Profile 'p1' is not in effect — the active one is 'Meeting' (id 'p2')" << QStringList();
    // The kind is one that could be cancelled, so the refusal comes from there being no selected
    // profile.
    QTest::newRow("none in effect") << "" << int(zuv::ProfileType::Default) << "" << "p1" << ""
                                    << "No profile is currently in effect" << QStringList();
    QTest::newRow("blank") << "p1" << int(zuv::ProfileType::Forced) << "" << "" << ""
                           << "Missing or empty required argument 'profileId'" << QStringList();
}

void tst_profiletools::cancelling()
{
    QFETCH(QString, inEffect);
    QFETCH(int, type);
    QFETCH(QString, scheduleId);
    QFETCH(QString, profileId);
    QFETCH(QString, accepted);
    QFETCH(QString, answer);
    QFETCH(QStringList, requests);

    // Splits at the first space: "DELETE /schedule/s5/at-timestamp" gives the method "DELETE" and
    // the path "/schedule/s5/at-timestamp".
    if (!accepted.isEmpty())
        QVERIFY(m_platform.setReply(accepted.section(' ', 0, 0), accepted.section(' ', 1), {{"json", QJsonObject{}}}));
    // For the empty id of "none in effect" the lookup has to yield nothing, which leaves no
    // profile selected.
    m_me->setSelectedProfile(m_directory->profiles()->getById(inEffect).objectCast<zuv::profile>());
    m_me->setSelectedProfileType(zuv::ProfileType::Enum(type));
    m_me->setSelectedProfileScheduleId(scheduleId);
    zuv::cancelProfileTool cancel(m_context);
    toolCall made(cancel, {{"profileId", profileId}});
    QVERIFY(made.awaited());
    QCOMPARE(made.answers(), 1);
    QCOMPARE(made.text(), answer);
    QCOMPARE(seen(), requests);
}

void tst_profiletools::withoutOwnUser()
{
    // A directory of its own, with no user loaded, so the shared one stays untouched.
    zuv::directoryFeature empty({}, {});
    const zuv::assistantToolContext bare{.rest = m_rest.get(), .directory = &empty, .closePanel = {}};
    zuv::profilesListTool list(bare);
    zuv::setProfileTool set(bare);
    zuv::cancelProfileTool cancel(bare);
    // The element type is spelled out because pointers to three different tool classes do not
    // deduce to one list type.
    for (zuv::llmTool* tool : std::initializer_list<zuv::llmTool*>{&list, &set, &cancel}) {
        // There is no wait here: the refusal has to be given during the call itself. The listing
        // tool gets the same argument and must refuse all the same.
        const toolCall made(*tool, {{"profileId", "p1"}});
        QCOMPARE(made.answers(), 1);
        QCOMPARE(made.text(), "The current user is not loaded yet");
    }
    QCOMPARE(m_platform.requests().size(), 0);
}

QTEST_GUILESS_MAIN(tst_profiletools)
#include "tst_profiletools.moc"
