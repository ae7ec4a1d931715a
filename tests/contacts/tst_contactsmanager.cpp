// The directory manager against the platform stand-in's demo company: the
// load across pages, its generations and failures, and the changes pushed
// on the event channel.
#include "tests/support/timescale.h"

#include "contacts/contact.h"
#include "contacts/contacts.h"
#include "contacts/contactsmodel.h"
#include "contacts/field.h"
#include "contacts/profile.h"
#include "tests/calls/platformsession.h"
#include "tests/support/directorycontextdouble.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QNetworkReply>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

namespace {

// A debug build fills the whole demo company in about half a minute.
constexpr int loadWaitMs = 60000;

// The queries the contacts requests were sent with, in order.
QStringList contactsQueries(fakePlatformProcess& platform)
{
    QStringList queries;
    for (const QJsonValue& request : platform.requestsTo("GET", "/v1/user/contacts"))
        queries.append(request["query"].toString());
    return queries;
}

// The manager on a directory of its own, signed in at the stand-in.
struct managerRig
{
    explicit managerRig(platformSession& session)
    {
        context.restManager = session.rest.get();
        context.directory = &model.directory();
        manager = std::make_unique<zuv::contacts>(&context, &context, &model, session.events.get());
    }

    bool load()
    {
        QSignalSpy done(manager.get(), &zuv::contacts::initialized);
        manager->init();
        return done.wait(scaledMs(loadWaitMs)) && done.size() == 1;
    }

    QSharedPointer<zuv::contact> entry(const QString& listId) const
    {
        return model.contactById(listId).objectCast<zuv::contact>();
    }

    int countEnding(const QString& suffix)
    {
        int found = 0;
        for (const QSharedPointer<zuv::listItem>& item : model.directory().items())
            found += item->id().endsWith(suffix) ? 1 : 0;
        return found;
    }

    directoryContextDouble context;
    zuv::contactsModel model;
    QAbstractItemModelTester tester{&model.directory(), QAbstractItemModelTester::FailureReportingMode::QtTest};
    std::unique_ptr<zuv::contacts> manager;
};

} // namespace

class tst_contactsmanager : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    // On the whole demo company, loaded once.
    void signInLoadsTheDemoCompany();
    void pushedChangesTouchTheirEntriesOnly();
    void idleNoticeCallsTheEntry();
    // On a company of three entries.
    void oneInitializedPerLoad_data();
    void oneInitializedPerLoad();
    void failedLoadEndsBusy_data();
    void failedLoadEndsBusy();
    void changesDuringReloadAreApplied();
    void hiddenOnlyWhenMarked_data();
    void hiddenOnlyWhenMarked();

private:
    // Pushes the event and waits until the entry shows it.
    bool pushUntil(const QString& name, const QJsonObject& payload, const std::function<bool()>& shown);
    // From here on the stand-in answers with two users and one contact; the
    // own user's "hide_user" as given.
    bool useSmallCompany(const QJsonValue& hideUser = QJsonValue());

    platformSession m_session;
    std::unique_ptr<managerRig> m_demo;
};

void tst_contactsmanager::initTestCase()
{
    QVERIFY(m_session.start());
}

void tst_contactsmanager::init()
{
    QVERIFY(m_session.platform.clearFailures());
    QVERIFY(m_session.platform.clearRequests());
}

bool tst_contactsmanager::useSmallCompany(const QJsonValue& hideUser)
{
    m_demo.reset();
    const QJsonObject own{{"id", "1001"}, {"name", "Demo"}, {"extension", "101"}, {"hide_user", hideUser}};
    const QJsonArray users{own, QJsonObject{{"id", "1002"}, {"name", "Tess"}, {"extension", "102"}}};
    const QJsonObject company{{"user", own}, {"icons", QJsonArray()}, {"users", users}};
    const QJsonArray contacts{QJsonObject{{"id", "50001"}, {"name", "Acme"}}};
    return m_session.platform.setReply("GET", "/combifetch", {{"json", company}})
        && m_session.platform.setReply("GET", "/user/contacts", {{"json", QJsonObject{{"contacts", contacts}}}});
}

bool tst_contactsmanager::pushUntil(const QString& name, const QJsonObject& payload,
                                    const std::function<bool()>& shown)
{
    return m_session.platform.pushEvent(name, payload) == 1 && QTest::qWaitFor(shown, scaledMs(platformSession::waitMs));
}

// Every user and contact, the second contacts page asked for, the own user
// tied with its settings, the hub's lists filled; the time zone goes out
// encoded (the test runs in Etc/GMT+1).
void tst_contactsmanager::signInLoadsTheDemoCompany()
{
    m_demo = std::make_unique<managerRig>(m_session);
    managerRig& rig = *m_demo;
    QSignalSpy busy(rig.manager.get(), &zuv::contacts::busyChanged);
    QSignalSpy profilesAdded(&rig.context.profileList, &zuv::list::rowsInserted);
    const QString nextPath = QStringLiteral("/v1/user/profile/schedule/next/company");
    // What the later stages send on the load's end goes out before the
    // company's next schedules, whose reply is large.
    int nextAskedByTheEnd = -1;
    connect(rig.manager.get(), &zuv::contacts::initialized, this, [this, &nextAskedByTheEnd, &nextPath] {
        const QList<QNetworkReply*> replies = m_session.rest->findChildren<QNetworkReply*>();
        nextAskedByTheEnd = int(std::count_if(replies.cbegin(), replies.cend(), [&nextPath](const QNetworkReply* reply) {
            return reply->url().path() == nextPath;
        }));
    });

    QVERIFY(rig.load());
    QCOMPARE(nextAskedByTheEnd, 0);
    QCOMPARE(rig.countEnding("_user"), 2000);
    QCOMPARE(rig.countEnding("_contact"), 5000);
    QCOMPARE(contactsQueries(m_session.platform),
             (QStringList{"limit=5000&offset=0", "limit=5000&offset=5000"}));
    QVERIFY(rig.context.ownUser());
    QCOMPARE(rig.context.ownUser()->id(), QStringLiteral("1001_user"));
    QCOMPARE(rig.context.ownUser(), rig.entry("1001_user").data());
    QVERIFY(rig.context.colorList.count() > 0);
    QVERIFY(rig.context.iconList.count() >= 6);
    QVERIFY(rig.context.profileList.count() >= 6);
    // The own user's profiles join the hub one by one, every other user's
    // profile in effect with the users' batch; each entry holds the hub's.
    int ownProfiles = 0;
    QSet<QString> profileIds;
    for (const QSharedPointer<zuv::listItem>& item : rig.context.profileList.items()) {
        ownProfiles += qobject_cast<const zuv::profile*>(item.data())->userId() == QStringLiteral("1001") ? 1 : 0;
        profileIds.insert(item->id());
    }
    QCOMPARE(profilesAdded.size(), ownProfiles + 1);
    QCOMPARE(profileIds.size(), rig.context.profileList.count());
    int selected = 0;
    for (const QSharedPointer<zuv::listItem>& item : rig.model.directory().items()) {
        const QSharedPointer<zuv::profile> active = qobject_cast<const zuv::contact*>(item.data())->selectedProfile();
        if (!active)
            continue;
        ++selected;
        QCOMPARE(rig.context.profileList.getById(active->id()), active.staticCast<zuv::listItem>());
    }
    QCOMPARE(selected, 2000);
    QCOMPARE(rig.context.unreadFetches, 1);
    QCOMPARE(busy.size(), 2);
    QVERIFY(!rig.manager->busy());

    QTRY_COMPARE_WITH_TIMEOUT(m_session.platform.requestsTo("GET", nextPath).size(), 1, scaledMs(10000));
    QCOMPARE(m_session.platform.requestsTo("GET", nextPath).at(0)["query"].toString(),
             QStringLiteral("timezone=Etc%2FGMT%2B1"));
    QTRY_VERIFY_WITH_TIMEOUT(rig.entry("1001_user")->nextEvent(), scaledMs(10000));
}

void tst_contactsmanager::oneInitializedPerLoad_data()
{
    QTest::addColumn<QString>("slowPath");
    QTest::addColumn<int>("inits");

    QTest::newRow("users before contacts") << "/user/contacts" << 1;
    QTest::newRow("contacts before users") << "/combifetch" << 1;
    QTest::newRow("a second init, replies in order") << QString() << 2;
    QTest::newRow("a second init, contacts first") << "/combifetch" << 2;
}

void tst_contactsmanager::oneInitializedPerLoad()
{
    QFETCH(QString, slowPath);
    QFETCH(int, inits);
    QVERIFY(useSmallCompany());
    managerRig rig(m_session);
    if (!slowPath.isEmpty())
        QVERIFY(m_session.platform.setFailure("GET", slowPath, 0, 300));
    QSignalSpy done(rig.manager.get(), &zuv::contacts::initialized);

    for (int started = 0; started < inits; ++started)
        rig.manager->init();
    QVERIFY(done.wait(scaledMs(platformSession::waitMs)));
    // The company's next schedules follow the load; by then every reply of
    // the superseded load has long come.
    QTRY_COMPARE_WITH_TIMEOUT(
        m_session.platform.requestsTo("GET", "/v1/user/profile/schedule/next/company").size(), 1, scaledMs(10000));
    QCOMPARE(done.size(), 1);
    QCOMPARE(rig.countEnding("_user"), 2);
    QCOMPARE(rig.countEnding("_contact"), 1);
    QCOMPARE(rig.context.ownUser(), rig.entry("1001_user").data());
    // Only the winning load went past its colours.
    QCOMPARE(contactsQueries(m_session.platform), QStringList{"limit=5000&offset=0"});
    QVERIFY(!rig.manager->busy());
}

void tst_contactsmanager::failedLoadEndsBusy_data()
{
    QTest::addColumn<QString>("failingPath");
    QTest::newRow("colours") << QStringLiteral("/color");
    QTest::newRow("own user and users") << QStringLiteral("/combifetch");
    QTest::newRow("contacts") << QStringLiteral("/user/contacts");
}

// A failed step ends the load, told once, with no initialized.
void tst_contactsmanager::failedLoadEndsBusy()
{
    QFETCH(QString, failingPath);
    QVERIFY(useSmallCompany());
    managerRig rig(m_session);
    QVERIFY(m_session.platform.setFailure("GET", failingPath, 500));
    QSignalSpy done(rig.manager.get(), &zuv::contacts::initialized);
    QSignalSpy failed(rig.manager.get(), &zuv::contacts::loadFailed);

    rig.manager->init();
    QVERIFY(rig.manager->busy());
    QTRY_VERIFY_WITH_TIMEOUT(!rig.manager->busy(), scaledMs(10000));
    QCoreApplication::processEvents();
    QCOMPARE(done.size(), 0);
    QCOMPARE(failed.size(), 1);

    // The next load starts over and completes.
    QVERIFY(m_session.platform.clearFailures());
    QVERIFY(rig.load());
    QVERIFY(!rig.manager->busy());
}

// Each event changes its own entry: only that row of the directory is told
// (a field list tells its own changes).
void tst_contactsmanager::pushedChangesTouchTheirEntriesOnly()
{
    if (!m_demo)
        QSKIP("the demo company did not load");
    managerRig& rig = *m_demo;
    QSet<int> rowsTold;
    QObject listening;
    connect(&rig.model.directory(), &QAbstractItemModel::dataChanged, &listening,
            [&rowsTold](const QModelIndex& first, const QModelIndex& last) {
                for (int row = first.row(); row <= last.row(); ++row)
                    rowsTold.insert(row);
            });
    const QSharedPointer<zuv::contact> user = rig.entry("1500_user");
    const QSharedPointer<zuv::contact> other = rig.entry("1501_user");
    const QSharedPointer<zuv::contact> contact = rig.entry("50003_contact");
    const int otherStatus = other->status();
    const int fields = user->fields()->count();
    const QJsonObject schedule{{"id", "399001"},
                               {"pbx_user_id", "1500"},
                               {"start", "2030-01-07T09:00:00Z"},
                               {"end", "2030-01-07T10:00:00Z"},
                               {"repeat", "no-repeat"}};

    QVERIFY(pushUntil("UserStatus", {{"pbx_user_id", "1500"}, {"status", 8}},
                      [&] { return user->status() == zuv::ContactStatus::Ringing; }));
    QVERIFY(pushUntil("UserFieldCreate", {{"id", "599001"}, {"pbx_user_id", "1500"}, {"type", "tag"}, {"field", "vip"}},
                      [&] { return user->fields()->count() == fields + 1; }));
    QVERIFY(pushUntil("UserFieldUpdate", {{"id", "599001"}, {"pbx_user_id", "1500"}, {"type", "tag"}, {"field", "gold"}},
                      [&] { return user->fields()->getById("599001").objectCast<zuv::field>()->value() == "gold"; }));
    QVERIFY(pushUntil("ContactFieldCreate", {{"id", "599002"}, {"pbx_contact_id", "50003"}, {"type", "tag"}, {"field", "x"}},
                      [&] { return !contact->fields()->getById("599002").isNull(); }));
    // A create delivered twice keeps one schedule.
    QVERIFY(pushUntil("UserScheduleCreate", schedule, [&] { return !user->schedules()->getById("399001").isNull(); }));
    const int schedules = user->schedules()->count();
    QVERIFY(pushUntil("UserScheduleCreate", schedule, [] { return true; }));
    QVERIFY(pushUntil("UserFieldDelete", {{"id", "599001"}, {"pbx_user_id", "1500"}},
                      [&] { return user->fields()->count() == fields; }));
    QCOMPARE(user->schedules()->count(), schedules);
    QVERIFY(pushUntil("UserScheduleDelete", schedule, [&] { return !user->schedules()->getById("399001"); }));
    QVERIFY(pushUntil("NextSchedule", schedule, [&] { return user->nextEvent() && user->nextEvent()->id() == "399001"; }));
    // A user who is not in the directory gets no entry.
    const int count = rig.model.directory().count();
    QVERIFY(pushUntil("UserStatus", {{"id", "999999"}, {"status", 1}},
                      [&] { return true; }));
    QVERIFY(pushUntil("UserStatus", {{"id", "1500"}, {"status", 0}},
                      [&] { return user->status() == zuv::ContactStatus::Idle; }));
    QCOMPARE(rig.model.directory().count(), count);

    QCOMPARE(other->status(), otherStatus);
    // The contact's pushed field is a change of that contact too.
    const int userRow = rig.model.directory().findIndex("1500_user");
    const int contactRow = rig.model.directory().findIndex("50003_contact");
    QCOMPARE(rowsTold, (QSet<int>{userRow, contactRow}));
}

// A user-available notice, its body or its button, calls the entry; one of
// an entry gone since calls nobody.
void tst_contactsmanager::idleNoticeCallsTheEntry()
{
    if (!m_demo)
        QSKIP("the demo company did not load");
    managerRig& rig = *m_demo;
    rig.context.dialled.clear();
    const QString extension = rig.entry("1002_user")->extension();
    QVERIFY(!extension.isEmpty());
    using zuv::NotificationAction;
    rig.manager->actOnNotification(zuv::NotificationOrigin::IdleContact, "1002_user", NotificationAction::Press, {});
    rig.manager->actOnNotification(zuv::NotificationOrigin::IdleContact, "1002_user", NotificationAction::Open, {});
    rig.manager->actOnNotification(zuv::NotificationOrigin::IdleContact, "gone_user", NotificationAction::Press, {});
    QCOMPARE(rig.context.dialled, (QStringList{extension, extension}));
}

// Changes pushed while the directory is refilled show once it is complete.
void tst_contactsmanager::changesDuringReloadAreApplied()
{
    QVERIFY(useSmallCompany());
    managerRig rig(m_session);
    QVERIFY(rig.load());
    QVERIFY(m_session.platform.setFailure("GET", "/user/contacts", 0, 500));
    QSignalSpy done(rig.manager.get(), &zuv::contacts::initialized);

    rig.manager->init();
    QVERIFY(QTest::qWaitFor([&] { return contactsQueries(m_session.platform).size() == 2; }, scaledMs(10000)));
    QVERIFY(rig.model.directory().count() < 3);
    QCOMPARE(m_session.platform.pushEvent("UserStatus", QJsonObject{{"pbx_user_id", "1002"}, {"status", 16}}), 1);
    QCOMPARE(m_session.platform.pushEvent("UserFieldCreate", QJsonObject{{"id", "599003"}, {"pbx_user_id", "1002"},
                                                                         {"type", "tag"}, {"field", "later"}}),
             1);
    QVERIFY(done.wait(scaledMs(platformSession::waitMs)));
    QCOMPARE(done.size(), 1);
    QCOMPARE(rig.entry("1002_user")->status(), zuv::ContactStatus::Hold);
    QVERIFY(rig.entry("1002_user")->fields()->getById("599003"));
}

void tst_contactsmanager::hiddenOnlyWhenMarked_data()
{
    QTest::addColumn<QJsonValue>("hideUser");
    QTest::addColumn<int>("warnings");

    QTest::newRow("null") << QJsonValue() << 0;
    QTest::newRow("\"0\"") << QJsonValue("0") << 0;
    QTest::newRow("\"1\"") << QJsonValue("1") << 1;
}

void tst_contactsmanager::hiddenOnlyWhenMarked()
{
    QFETCH(QJsonValue, hideUser);
    QFETCH(int, warnings);
    QVERIFY(useSmallCompany(hideUser));
    managerRig rig(m_session);
    QSignalSpy hidden(rig.manager.get(), &zuv::contacts::ownUserIsHidden);

    QVERIFY(rig.load());
    QCOMPARE(hidden.size(), warnings);
}

QTEST_MAIN(tst_contactsmanager)
#include "tst_contactsmanager.moc"
