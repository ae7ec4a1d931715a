// Permissions loaded from the platform stand-in: which replies grant what,
// and that nothing unreadable grants anything.
#include "backend/permissions.h"
#include "backend/restapimanager.h"
#include "tests/fakeplatform/fakeplatformprocess.h"

#include <QMetaProperty>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

#include <memory>

class tst_permissions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void flagsFromReply_data();
    void flagsFromReply();
    void requestForOwnUser();
    void departments();
    void lateReplyOfEarlierInitIsIgnored();
    void failedRequestKeepsReset();
    void noOwnUserSendsNothing();
    void permissionBits();

private:
    // Sets the stand-in's reply, runs init() and waits for initialized().
    bool load(zuv::permissions& subject, const QByteArray& reply);
    static QStringList grantedFlags(const zuv::permissions& subject);

    // Declared before m_rest and so destroyed after it: the manager goes while the process is
    // still there.
    fakePlatformProcess m_platform;
    std::unique_ptr<zuv::restAPIManager> m_rest;
};

void tst_permissions::initTestCase()
{
    QVERIFY2(m_platform.start(), qPrintable(m_platform.errorString()));
    // Set after start(), when the address is known, and before the manager is made, so that no
    // request can be built against another address.
    qputenv("ZUV_API_URL", m_platform.apiUrl().toUtf8());
    m_rest = std::make_unique<zuv::restAPIManager>();
    m_rest->setAccessToken(fakePlatformProcess::defaultToken);
}

void tst_permissions::init()
{
    QVERIFY2(m_platform.reset(), qPrintable(m_platform.errorString()));
}

bool tst_permissions::load(zuv::permissions& subject, const QByteArray& reply)
{
    // The body travels inside a JSON string, so it has to be valid UTF-8 to reach the subject
    // unchanged.
    const QJsonObject fixture{{"body", QString::fromUtf8(reply)}, {"contentType", "application/json"}};
    if (!m_platform.setReply("GET", "/user/{id}/acl/permission", fixture))
        return false;
    QSignalSpy initialized(&subject, &zuv::permissions::initialized);
    subject.init();
    return initialized.wait(scaledMs(5000)) && initialized.size() == 1;
}

QStringList tst_permissions::grantedFlags(const zuv::permissions& subject)
{
    QStringList granted;
    const QMetaObject* meta = subject.metaObject();
    // Starting at propertyOffset() leaves out what is inherited, such as objectName. The names
    // come in declaration order, and the expected lists are compared in that order.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (property.typeId() == QMetaType::Bool && property.read(&subject).toBool())
            granted.append(QString::fromLatin1(property.name()));
    }
    return granted;
}

void tst_permissions::flagsFromReply_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QStringList>("granted");
    QTest::addColumn<int>("commonContacts");
    QTest::addColumn<int>("soundFiles");

    // Permission and namespace are pasted in as raw JSON, so a row can pass a number, a quoted
    // string, null or an object; only the type is quoted here. For example, "\"2\"" with
    // call_travel gives {"general":[{"permission":"2","type":"call_travel","namespace":"user"}]}.
    const auto entry = [](const QByteArray& permission, const QByteArray& type, const QByteArray& ns = "\"user\"") {
        return "{\"general\":[{\"permission\":" + permission + ",\"type\":\"" + type + "\",\"namespace\":" + ns + "}]}";
    };
    const QStringList all{"smsEditorPermitted", "callTravelPermitted", "changingUsersProfilePermitted",
                          "aiAssistantPermitted", "desktopOperatorPermitted"};
    const QStringList none;

    QFile normal(fakePlatformProcess::fixturesDir() + "/permissions/normal.json");
    // Without the fixture the test stops here, before any row exists.
    QVERIFY(normal.open(QIODevice::ReadOnly));
    QTest::newRow("normal") << normal.readAll() << all << 15 << 7;

    // 3 is create (1) plus read (2), the bits that permissionBits() pins down. The next row has
    // read alone, which leaves the flag off.
    QTest::newRow("sms read and create") << entry("3", "sms") << QStringList{"smsEditorPermitted"} << 0 << 0;
    QTest::newRow("sms read only") << entry("2", "sms") << none << 0 << 0;
    // Here create alone is enough, and read alone in the row after the next comment-free pair of
    // lines is not.
    QTest::newRow("profile needs create") << entry("1", "handle_users_profile_or_calendar")
                                          << QStringList{"changingUsersProfilePermitted"} << 0 << 0;
    QTest::newRow("profile read is not enough") << entry("2", "handle_users_profile_or_calendar") << none << 0 << 0;
    // A number written as text counts as that number: "2" carries the read bit.
    QTest::newRow("numeric text") << entry("\"2\"", "call_travel") << QStringList{"callTravelPermitted"} << 0 << 0;
    // 13 is 1 + 4 + 8. The value is handed out as it came, not reduced to a flag, and turns on
    // none of the bool properties.
    QTest::newRow("whole value") << entry("\"13\"", "common_contacts") << none << 13 << 0;
    // 15 has all four bits set, so in this row and the following ones only the namespace or the
    // type can be the cause of the refusal.
    QTest::newRow("other namespace") << entry("15", "sms", "\"company\"") << none << 0 << 0;
    QTest::newRow("namespace case") << entry("15", "sms", "\"User\"") << none << 0 << 0;
    QTest::newRow("namespace missing") << QByteArray(R"({"general":[{"permission":15,"type":"sms"}]})") << none << 0
                                       << 0;
    QTest::newRow("namespace a number") << entry("15", "sms", "1") << none << 0 << 0;
    QTest::newRow("type case") << entry("15", "SMS") << none << 0 << 0;
    QTest::newRow("type missing") << QByteArray(R"({"general":[{"permission":15,"namespace":"user"}]})") << none << 0
                                  << 0;
    // The second entry replaces the first. Merged bit by bit, 2 and 1 would give 3 and still grant
    // call_travel through the read bit.
    QTest::newRow("later entry wins")
        << QByteArray(R"({"general":[{"permission":2,"type":"call_travel","namespace":"user"},)"
                      R"({"permission":1,"type":"call_travel","namespace":"user"}]})")
        << none << 0 << 0;

    // Nothing that fails to read as a bit set grants anything.
    QTest::newRow("permission missing") << QByteArray(R"({"general":[{"type":"sms","namespace":"user"}]})") << none
                                        << 0 << 0;
    QTest::newRow("permission null") << entry("null", "sms") << none << 0 << 0;
    QTest::newRow("permission text") << entry("\"all\"", "call_travel") << none << 0 << 0;
    QTest::newRow("permission true") << entry("true", "ai_assistant") << none << 0 << 0;
    // Must be neither rounded nor cut to 3.
    QTest::newRow("permission fraction") << entry("3.5", "desktop_operator") << none << 0 << 0;
    QTest::newRow("permission object") << entry("{\"read\":true}", "pbx_soundfile") << none << 0 << 0;
    QTest::newRow("permission array") << entry("[15]", "common_contacts") << none << 0 << 0;
    // As a two's complement integer, -1 has every bit set and would pass each bit test.
    QTest::newRow("permission negative") << entry("-1", "pbx_soundfile") << none << 0 << 0;
    // This is 2^32 - 1, which would wrap to -1 in a 32-bit int and so set every bit.
    QTest::newRow("permission too big") << entry("4294967295", "sms") << none << 0 << 0;

    // The object would be a valid entry inside an array, so only the missing array keeps it from
    // counting.
    QTest::newRow("general not an array")
        << QByteArray(R"({"general":{"permission":15,"type":"sms","namespace":"user"}})") << none << 0 << 0;
    QTest::newRow("entries not objects") << QByteArray(R"({"general":[15,"sms",null]})") << none << 0 << 0;
    QTest::newRow("empty object") << QByteArray("{}") << none << 0 << 0;
    QTest::newRow("array") << QByteArray("[]") << none << 0 << 0;
    // Even an unreadable or empty body has to end in initialized(), because flagsFromReply()
    // requires load() to succeed for each row.
    QTest::newRow("not JSON") << QByteArray("<html>oops</html>") << none << 0 << 0;
    QTest::newRow("empty body") << QByteArray() << none << 0 << 0;
}

void tst_permissions::flagsFromReply()
{
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, granted);
    QFETCH(int, commonContacts);
    QFETCH(int, soundFiles);

    zuv::permissions subject(m_rest.get());
    subject.setOwnUserIdSource([] { return QStringLiteral("42"); });
    // Start from everything granted, so a reply that grants nothing must reset it.
    QVERIFY(load(subject, R"({"general":[)"
                          R"({"permission":15,"type":"sms","namespace":"user"},)"
                          R"({"permission":15,"type":"call_travel","namespace":"user"},)"
                          R"({"permission":15,"type":"handle_users_profile_or_calendar","namespace":"user"},)"
                          R"({"permission":15,"type":"ai_assistant","namespace":"user"},)"
                          R"({"permission":15,"type":"desktop_operator","namespace":"user"},)"
                          R"({"permission":15,"type":"common_contacts","namespace":"user"},)"
                          R"({"permission":15,"type":"pbx_soundfile","namespace":"user"}]})"));
    // Makes sure that all five flags were on; otherwise a row expecting none would prove nothing
    // about the reset.
    QCOMPARE(grantedFlags(subject).size(), 5);

    // Made after the first load, so it counts the second one alone: a single dataChanged() has to
    // cover the reset and the new values.
    QSignalSpy dataChanged(&subject, &zuv::permissions::dataChanged);
    QVERIFY(load(subject, reply));
    QCOMPARE(dataChanged.size(), 1);
    QCOMPARE(grantedFlags(subject), granted);
    QCOMPARE(subject.commonContactsPermission(), commonContacts);
    QCOMPARE(subject.soundFilesPermission(), soundFiles);
}

void tst_permissions::requestForOwnUser()
{
    zuv::permissions subject(m_rest.get());
    // The id must stay one path segment. Unescaped, the slashes and dots would lead to another
    // path and the question mark would start a query; escaped, it becomes 7%2F..%2Fx%3Fy, the dots
    // needing no escape.
    subject.setOwnUserIdSource([] { return QStringLiteral("7/../x?y"); });
    QVERIFY(load(subject, "{}"));
    const QJsonArray seen = m_platform.requestsTo("GET", "/v1/user/7%2F..%2Fx%3Fy/acl/permission");
    QCOMPARE(seen.size(), 1);
    QCOMPARE(fakePlatformProcess::header(seen[0].toObject(), "Authorization"), "Bearer test-token");
}

void tst_permissions::departments()
{
    zuv::permissions subject(m_rest.get());
    subject.setOwnUserIdSource([] { return QStringLiteral("42"); });
    QVERIFY(load(subject, R"({"cms_department":[)"
                          R"({"permission":6,"cms_department_id":12},)"
                          R"({"permission":"2","cms_department_id":"support"},)"
                          R"({"permission":null,"cms_department_id":14},)"
                          R"({"permission":"x","cms_department_id":15},)"
                          R"({"permission":15},)"
                          R"({"cms_department_id":16}]})"));
    // Ids are looked up as text, whether the reply gave a number (12) or a string ("support"). An
    // unnamed department (13), a null or unreadable permission (14, 15) and a missing one (16) all
    // read as 0.
    QCOMPARE(subject.departmentPermission("12"), 6);
    QCOMPARE(subject.departmentPermission("support"), 2);
    QCOMPARE(subject.departmentPermission("13"), 0);
    QCOMPARE(subject.departmentPermission("14"), 0);
    QCOMPARE(subject.departmentPermission("15"), 0);
    QCOMPARE(subject.departmentPermission("16"), 0);

    // A later reply is the whole table: a department it does not name is gone.
    QVERIFY(load(subject, R"({"cms_department":[{"permission":1,"cms_department_id":"12"}]})"));
    QCOMPARE(subject.departmentPermission("12"), 1);
    QCOMPARE(subject.departmentPermission("support"), 0);
}

// Only the reply to the latest init() counts: one to an earlier call that
// arrives late (the previous user's, after a second sign-in) grants nothing
// and announces nothing.
void tst_permissions::lateReplyOfEarlierInitIsIgnored()
{
    // The two replies grant different things, so anything taken over from the older one shows up
    // in the checks at the end.
    const QByteArray older = R"({"general":[{"permission":15,"type":"sms","namespace":"user"},)"
                             R"({"permission":15,"type":"pbx_soundfile","namespace":"user"}],)"
                             R"("cms_department":[{"permission":15,"cms_department_id":7}]})";
    const QByteArray newer = R"({"general":[{"permission":2,"type":"call_travel","namespace":"user"}]})";
    const auto reply = [](const QByteArray& body) {
        return QJsonObject{{"body", QString::fromUtf8(body)}, {"contentType", "application/json"}};
    };
    zuv::permissions subject(m_rest.get());
    subject.setOwnUserIdSource([] { return QStringLiteral("42"); });
    QSignalSpy initialized(&subject, &zuv::permissions::initialized);

    // The stand-in holds the first request back and answers it with the
    // route as it is then.
    QVERIFY(m_platform.setFailure("GET", "/user/{id}/acl/permission", 0, 1500, 1));
    QVERIFY(m_platform.setReply("GET", "/user/{id}/acl/permission", reply(newer)));
    subject.init();
    // The first request must have arrived before the second is sent, or the delay, which applies
    // to one request, could hit the wrong one.
    QTRY_COMPARE(m_platform.requests().size(), 1);
    subject.init();
    QVERIFY(initialized.wait(scaledMs(5000)));
    // Swapped only after the second reply is in: from here on, the held request is the one that
    // gets the older body.
    QVERIFY(m_platform.setReply("GET", "/user/{id}/acl/permission", reply(older)));

    QNetworkReply* late = nullptr;
    for (QNetworkReply* pending : m_rest->findChildren<QNetworkReply*>()) {
        // The second reply may still be a child of the manager, waiting for its deletion; the held
        // one is told apart by not being finished.
        if (!pending->isFinished())
            late = pending;
    }
    QVERIFY(late);
    QSignalSpy lateGone(late, &QObject::destroyed);
    QVERIFY(lateGone.wait(scaledMs(5000)));
    // Shows that the late reply was a success, so it was ignored for its age and not for an error.
    QCOMPARE(m_platform.requests().at(0)["status"].toInt(), 200);

    QCOMPARE(initialized.size(), 1);
    QCOMPARE(grantedFlags(subject), QStringList{"callTravelPermitted"});
    QCOMPARE(subject.soundFilesPermission(), 0);
    QCOMPARE(subject.departmentPermission("7"), 0);
}

void tst_permissions::failedRequestKeepsReset()
{
    zuv::permissions subject(m_rest.get());
    subject.setOwnUserIdSource([] { return QStringLiteral("42"); });
    QVERIFY(load(subject, R"({"general":[{"permission":3,"type":"sms","namespace":"user"}]})"));
    QVERIFY(subject.smsEditorPermitted());

    QVERIFY(m_platform.setFailure("GET", "/user/{id}/acl/permission", 500));
    QSignalSpy initialized(&subject, &zuv::permissions::initialized);
    subject.init();
    // The reply goes once its outcome has been delivered.
    QNetworkReply* pending = nullptr;
    for (QNetworkReply* reply : m_rest->findChildren<QNetworkReply*>()) {
        if (!reply->isFinished())
            pending = reply;
    }
    QVERIFY(pending);
    // A failure emits no initialized() to wait for, so the end of the reply object marks the
    // moment when everything has been handled.
    QSignalSpy replyGone(pending, &QObject::destroyed);
    QVERIFY(replyGone.wait(scaledMs(5000)));
    QCOMPARE(initialized.size(), 0);
    QVERIFY(!subject.smsEditorPermitted());
}

// Covers two ways of having no user: no id source set at all, and a source that returns a null
// string.
void tst_permissions::noOwnUserSendsNothing()
{
    zuv::permissions subject(m_rest.get());
    QSignalSpy initialized(&subject, &zuv::permissions::initialized);
    subject.init();
    subject.setOwnUserIdSource([] { return QString(); });
    subject.init();
    QVERIFY(m_platform.requests().isEmpty());
    QCOMPARE(initialized.size(), 0);
}

void tst_permissions::permissionBits()
{
    // Each pair tests a bit alone and then its complement within 15, such as 1 and 14, so a check
    // that looks at a wrong or additional bit fails.
    QVERIFY(zuv::permissions::canCreate(1) && !zuv::permissions::canCreate(14));
    QVERIFY(zuv::permissions::canRead(2) && !zuv::permissions::canRead(13));
    QVERIFY(zuv::permissions::canUpdate(4) && !zuv::permissions::canUpdate(11));
    QVERIFY(zuv::permissions::canDelete(8) && !zuv::permissions::canDelete(7));
}

QTEST_GUILESS_MAIN(tst_permissions)
#include "tst_permissions.moc"
