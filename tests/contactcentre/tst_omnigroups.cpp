// Omnichannel groups: their records, and their load from the platform
// stand-in, which replaces what an earlier load left.
#include "backend/restapimanager.h"
#include "contactcentre/omnigroup.h"
#include "contactcentre/omnigroups.h"
#include "tests/contactcentre/testcontactcentrecontext.h"
#include "tests/fakeplatform/fakeplatformprocess.h"
#include "tests/support/timescale.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// Parses single group records straight from JSON, and runs whole loads against a platform process
// that is started once for the run. A load test sets the reply with serve() and then calls load(),
// which waits until the REST manager reports the request finished, so the list and the signal
// counts can be compared straight after. The REST manager is shared by the tests and made after
// the platform's address is in the environment; the context and its group list are new for each
// test.
class tst_omnigroups : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void parse_data();
    void parse();
    void loadsReplaceTheList();
    void badReplyKeepsTheList_data();
    void badReplyKeepsTheList();

private:
    void serve(const QJsonArray& groups);
    // Runs one load and waits for its outcome.
    void load(zuv::omnigroups& manager);
    QStringList groupIds() const;

    // Members are destroyed in reverse order: the context, which is handed the REST manager's raw
    // pointer, goes before the manager, and the platform process goes last.
    fakePlatformProcess m_platform;
    std::unique_ptr<zuv::restAPIManager> m_rest;
    std::unique_ptr<testContactCentreContext> m_context;
};

namespace {

QJsonObject group(const QString& id, const QJsonValue& webchatt)
{
    QJsonObject channels;
    // An undefined value leaves the key out altogether, which is other input than a channel set to
    // false.
    if (!webchatt.isUndefined())
        channels.insert("webchatt", webchatt);
    return {{"id", id}, {"name", "Group " + id}, {"channels", channels}};
}

} // namespace

void tst_omnigroups::initTestCase()
{
    QVERIFY2(m_platform.start(), qPrintable(m_platform.errorString()));
    qputenv("ZUV_API_URL", m_platform.apiUrl().toUtf8());
    m_rest = std::make_unique<zuv::restAPIManager>();
    m_rest->setAccessToken(fakePlatformProcess::defaultToken);
}

void tst_omnigroups::init()
{
    QVERIFY(m_platform.reset());
    QVERIFY(m_platform.clearRequests());
    m_context = std::make_unique<testContactCentreContext>();
    m_context->restManager = m_rest.get();
}

void tst_omnigroups::parse_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("hasWebchat");
    QTest::addColumn<QString>("channelId");

    QTest::newRow("channel object with id")
        << QByteArray(R"({"id": "g1", "name": "Sales", "channels": {"webchatt": {"id": "w7"}}})") << true << "w7";
    QTest::newRow("channel object without id")
        << QByteArray(R"({"id": "g1", "channels": {"webchatt": {}}})") << true << "";
    QTest::newRow("true") << QByteArray(R"({"id": "g1", "channels": {"webchatt": true}})") << true << "";
    QTest::newRow("false") << QByteArray(R"({"id": "g1", "channels": {"webchatt": false}})") << false << "";
    QTest::newRow("missing") << QByteArray(R"({"id": "g1", "channels": {"email": true}})") << false << "";
    QTest::newRow("no channels") << QByteArray(R"({"id": "g1"})") << false << "";
    // A string is neither an object nor a boolean, so the group keeps what it started with: no web
    // chat and an empty channel id, not "w7".
    QTest::newRow("text keeps the fields")
        << QByteArray(R"({"id": "g1", "channels": {"webchatt": "w7"}})") << false << "";
}

void tst_omnigroups::parse()
{
    QFETCH(QByteArray, json);
    zuv::omnigroup item;
    QSignalSpy changed(&item, &zuv::listItem::dataChanged);
    QVERIFY(item.parseFromJSON(QJsonDocument::fromJson(json).object()));
    QCOMPARE(item.id(), QStringLiteral("g1"));
    QTEST(item.hasWebchat(), "hasWebchat");
    QTEST(item.webchatChannelId(), "channelId");
    // Parsing fills the record without announcing it, even in the rows where fields change.
    QCOMPARE(changed.size(), 0);
}

void tst_omnigroups::serve(const QJsonArray& groups)
{
    QVERIFY(m_platform.setReply("GET", "/user/omnigroup", QJsonObject{{"json", groups}}));
}

void tst_omnigroups::load(zuv::omnigroups& manager)
{
    // A test may load several times, so the request is checked as a difference from the count
    // before, not as a total.
    const qsizetype before = m_platform.requestsTo("GET", "/v1/user/omnigroup").size();
    // The spy must exist before init() sends the request, or the finished signal could not be
    // counted reliably.
    QSignalSpy answered(m_rest.get(), &QNetworkAccessManager::finished);
    manager.init();
    QTRY_COMPARE_WITH_TIMEOUT(answered.size(), 1, scaledMs(5000));
    QCOMPARE(m_platform.requestsTo("GET", "/v1/user/omnigroup").size(), before + 1);
}

QStringList tst_omnigroups::groupIds() const
{
    QStringList ids;
    for (const QSharedPointer<zuv::listItem>& item : m_context->omnigroupList.items())
        ids.append(item->id());
    return ids;
}

void tst_omnigroups::loadsReplaceTheList()
{
    zuv::omnigroups manager(*m_context);
    QSignalSpy created(&manager, &zuv::omnigroups::omnigroupCreated);
    // Of these four records two become groups: g2 has no web chat, and the second g1 repeats an id
    // already taken.
    serve({group("g1", QJsonObject{{"id", "w1"}}), group("g2", false), group("g3", true), group("g1", true)});

    load(manager);
    load(manager);
    QCOMPARE(groupIds(), (QStringList{"g1", "g3"}));
    // Two loads create two groups each, so a repeated load makes new objects instead of keeping
    // the old ones.
    QCOMPARE(created.size(), 4);
    // Index 2 is the first group of the second load. It carries "w1", so the first g1 record won
    // over the later one without a channel id.
    QCOMPARE(created.at(2).at(0).value<QSharedPointer<zuv::omnigroup>>()->webchatChannelId(), QStringLiteral("w1"));
    // QML and queued slots take the group as an object.
    QCOMPARE(created.at(2).at(0).value<QObject*>(), created.at(2).at(0).value<QSharedPointer<zuv::omnigroup>>().data());

    // Another account's groups leave nothing of the first one's.
    serve({group("g9", true)});
    load(manager);
    QCOMPARE(groupIds(), QStringList{"g9"});
    QCOMPARE(created.size(), 5);
}

void tst_omnigroups::badReplyKeepsTheList_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QJsonObject>("reply");

    // The body holds a valid empty list, so it is the status alone that keeps the list from being
    // emptied. In the next row status 0 means that no failure is set, and the object in place of
    // the array has to be refused.
    QTest::newRow("failed") << 500 << QJsonObject{{"json", QJsonArray{}}};
    QTest::newRow("no list") << 0 << QJsonObject{{"json", QJsonObject{{"groups", QJsonArray{}}}}};
}

void tst_omnigroups::badReplyKeepsTheList()
{
    QFETCH(int, status);
    QFETCH(QJsonObject, reply);
    zuv::omnigroups manager(*m_context);
    serve({group("g1", true)});
    load(manager);

    // Made after the good load, so that the group created there does not count.
    QSignalSpy created(&manager, &zuv::omnigroups::omnigroupCreated);
    QVERIFY(m_platform.setReply("GET", "/user/omnigroup", reply));
    if (status)
        QVERIFY(m_platform.setFailure("GET", "/user/omnigroup", status));
    load(manager);
    QCOMPARE(groupIds(), QStringList{"g1"});
    QCOMPARE(created.size(), 0);
}

QTEST_MAIN(tst_omnigroups)
#include "tst_omnigroups.moc"
