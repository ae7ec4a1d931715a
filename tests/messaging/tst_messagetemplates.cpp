// The message templates manager against the platform stand-in: a load
// replaces the list, the form bodies of create and change (values escaped),
// the two-argument forms of kind "all", a change of a removed template adds
// it again, removal after the platform's answer only, and the texts by id
// and row.
#include "tests/support/timescale.h"

#include "backend/restapimanager.h"
#include "messaging/messagetemplate.h"
#include "messaging/messagetemplates.h"
#include "tests/calls/platformsession.h"
#include "tests/messaging/testmessagingcontext.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

using templatePtr = QSharedPointer<zuv::messageTemplate>;

#define WAIT_FOR(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, scaledMs(platformSession::waitMs))

const QString templatesPath = QStringLiteral("/v1/user/messagetemplate");

struct templatesRig
{
    explicit templatesRig(platformSession& session)
    {
        context.setRest(session.rest.get());
        manager = std::make_unique<zuv::messageTemplates>(context);
    }

    int rows() const { return context.templateList.count(); }
    templatePtr at(int row) const { return context.templateList.getAt(row).objectCast<zuv::messageTemplate>(); }
    templatePtr add(const QString& id, const QString& name, const QString& text)
    {
        auto item = templatePtr::create();
        item->parseFromJSON({{"id", id}, {"name", name}, {"text", text}, {"type", "sms"}});
        context.templateList.append(item);
        return item;
    }

    testMessagingContext context;
    QAbstractItemModelTester tester{&context.templateList, QAbstractItemModelTester::FailureReportingMode::QtTest};
    std::unique_ptr<zuv::messageTemplates> manager;
};

} // namespace

class tst_messagetemplates : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void loadReplaces();
    void create_data();
    void create();
    void change_data();
    void change();
    void removal_data();
    void removal();
    void texts();
    void standInRoundTrip();

private:
    // Runs the call and waits until the platform answered it.
    bool answered(const std::function<void()>& call);

    platformSession m_session;
    std::unique_ptr<templatesRig> m_rig;
};

void tst_messagetemplates::initTestCase()
{
    QVERIFY(m_session.start());
}

void tst_messagetemplates::init()
{
    QVERIFY(m_session.platform.clearFailures());
    QVERIFY(m_session.platform.clearRequests());
    m_rig = std::make_unique<templatesRig>(m_session);
}

void tst_messagetemplates::cleanup()
{
    m_rig.reset();
}

bool tst_messagetemplates::answered(const std::function<void()>& call)
{
    QSignalSpy replies(m_session.rest.get(), &QNetworkAccessManager::finished);
    call();
    if (!QTest::qWaitFor([&] { return !replies.isEmpty(); }, scaledMs(platformSession::waitMs)))
        return false;
    QCoreApplication::processEvents();
    return true;
}

// Each load takes the platform's list whole, an empty one too.
void tst_messagetemplates::loadReplaces()
{
    m_rig->add("1", "Old", "gone");
    const QJsonArray two{QJsonObject{{"id", "5"}, {"name", "Greeting"}, {"text", "Hi%20%26%20bye"}, {"type", "sms"}},
                         QJsonObject{{"id", 6}, {"name", "Bye"}, {"text", "Bye"}, {"type", "all"}}};
    QVERIFY(m_session.platform.setReply("GET", "/user/messagetemplate", {{"json", two}}));
    QVERIFY(answered([this] { m_rig->manager->init(); }));
    QCOMPARE(m_rig->rows(), 2);
    QCOMPARE(m_rig->at(0)->id(), QString("5"));
    QCOMPARE(m_rig->at(0)->text(), QString("Hi & bye"));
    QCOMPARE(m_rig->at(0)->displayText(), QString("Greeting"));
    QCOMPARE(m_rig->at(1)->id(), QString("6"));
    QCOMPARE(m_rig->at(1)->type(), QString("all"));

    QVERIFY(m_session.platform.setReply("GET", "/user/messagetemplate", {{"json", QJsonArray()}}));
    QVERIFY(answered([this] { m_rig->manager->init(); }));
    QCOMPARE(m_rig->rows(), 0);
}

void tst_messagetemplates::create_data()
{
    QTest::addColumn<bool>("withType");
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("added");

    QTest::newRow("from the popup") << true << QJsonObject{{"id", 17}} << "type=sms&name=Greeting&text=Hi%20%26%20bye"
                                    << true;
    QTest::newRow("kind all") << false << QJsonObject{{"id", "17"}} << "type=all&name=Greeting&text=Hi%20%26%20bye"
                              << true;
    QTest::newRow("reply without id") << true << QJsonObject{{"ok", true}}
                                      << "type=sms&name=Greeting&text=Hi%20%26%20bye" << false;
}

// The template joins the list, as sent, only with the platform's id.
void tst_messagetemplates::create()
{
    QFETCH(bool, withType);
    QFETCH(QJsonObject, reply);
    QFETCH(bool, added);
    m_rig->add("1", "Other", "x");
    QVERIFY(m_session.platform.setReply("POST", "/user/messagetemplate", {{"json", reply}}));
    QSignalSpy created(m_rig->manager.get(), &zuv::messageTemplates::createFinished);

    QVERIFY(answered([&] {
        if (withType)
            m_rig->manager->create("Greeting", "Hi & bye", "sms");
        else
            m_rig->manager->create("Greeting", "Hi & bye");
    }));
    const QJsonArray sent = m_session.platform.requestsTo("POST", templatesPath);
    QCOMPARE(sent.size(), 1);
    QTEST(sent[0]["body"].toString(), "body");
    QCOMPARE(m_rig->rows(), added ? 2 : 1);
    QCOMPARE(created.size(), added ? 1 : 0);
    if (!added)
        return;
    QCOMPARE(created[0], (QVariantList{"17", "Hi & bye"}));
    const templatePtr made = m_rig->at(1);
    QCOMPARE(made->id(), QString("17"));
    QCOMPARE(made->name(), QString("Greeting"));
    QCOMPARE(made->text(), QString("Hi & bye"));
    QCOMPARE(made->type(), QString(withType ? "sms" : "all"));
}

void tst_messagetemplates::change_data()
{
    QTest::addColumn<bool>("held");
    QTest::addColumn<bool>("withType");
    QTest::addColumn<QString>("body");

    QTest::newRow("held") << true << true << "type=sms&name=New%20name&text=50%25%20off%3F";
    QTest::newRow("removed meanwhile, kind all") << false << false << "type=all&name=New%20name&text=50%25%20off%3F";
}

// The held template takes the values in place; one no longer listed is
// added again at the end.
void tst_messagetemplates::change()
{
    QFETCH(bool, held);
    QFETCH(bool, withType);
    m_rig->add("1", "Other", "x");
    const templatePtr before = held ? m_rig->add("8", "Old", "old") : templatePtr();
    QVERIFY(m_session.platform.setReply("PATCH", "/user/messagetemplate/{id}", {{"json", QJsonObject()}}));

    QVERIFY(answered([&] {
        if (withType)
            m_rig->manager->update("8", "New name", "50% off?", "sms");
        else
            m_rig->manager->update("8", "New name", "50% off?");
    }));
    const QJsonArray sent = m_session.platform.requestsTo("PATCH", templatesPath + "/8");
    QCOMPARE(sent.size(), 1);
    QTEST(sent[0]["body"].toString(), "body");
    QCOMPARE(m_rig->rows(), 2);
    const templatePtr changed = m_rig->at(1);
    if (held)
        QCOMPARE(changed, before);
    QCOMPARE(changed->id(), QString("8"));
    QCOMPARE(changed->name(), QString("New name"));
    QCOMPARE(changed->text(), QString("50% off?"));
    QCOMPARE(changed->type(), QString(withType ? "sms" : "all"));
}

void tst_messagetemplates::removal_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("taken") << 0;
    QTest::newRow("refused") << 500;
}

// The template stays until the platform removed it, and after a refusal.
void tst_messagetemplates::removal()
{
    QFETCH(int, status);
    m_rig->add("1", "One", "x");
    m_rig->add("2", "Two", "y");
    QVERIFY(m_session.platform.setReply("DELETE", "/user/messagetemplate/{id}", {{"json", QJsonObject()}}));
    QVERIFY(m_session.platform.setFailure("DELETE", "/user/messagetemplate/{id}", status, 0, 1));

    QVERIFY(answered([this] {
        m_rig->manager->remove("1");
        QCOMPARE(m_rig->rows(), 2);
    }));
    QCOMPARE(m_session.platform.requestsTo("DELETE", templatesPath + "/1").size(), 1);
    QCOMPARE(m_rig->context.templateList.contains("1"), status != 0);
    QCOMPARE(m_rig->rows(), status == 0 ? 1 : 2);
}

void tst_messagetemplates::texts()
{
    m_rig->add("1", "One", "first");
    m_rig->add("2", "Two", "second");
    QCOMPARE(m_rig->manager->getTemplateTextById("2"), QString("second"));
    QCOMPARE(m_rig->manager->getTemplateTextById("3"), QString());
    QCOMPARE(m_rig->manager->getTemplateTextByIndex(0), QString("first"));
    QCOMPARE(m_rig->manager->getTemplateTextByIndex(1), QString("second"));
    QCOMPARE(m_rig->manager->getTemplateTextByIndex(-1), QString());
    QCOMPARE(m_rig->manager->getTemplateTextByIndex(2), QString());
    QCOMPARE(m_rig->at(0)->property("displaySubText").toString(), QString("first"));
}

// Against the stand-in's own routes: its three templates load, and a
// template made, changed and removed there arrives with its values intact.
void tst_messagetemplates::standInRoundTrip()
{
    const auto route = [this](const char* method, const char* path, const char* handler) {
        return m_session.platform.setRoute({{"method", method}, {"path", path}, {"handler", handler}});
    };
    QVERIFY(route("GET", "/user/messagetemplate", "messageTemplates"));
    QVERIFY(route("POST", "/user/messagetemplate", "messageTemplateCreate"));
    QVERIFY(route("PATCH", "/user/messagetemplate/{id}", "messageTemplateUpdate"));
    QVERIFY(route("DELETE", "/user/messagetemplate/{id}", "messageTemplateRemove"));
    const auto onStandIn = [this](const QString& id) {
        for (const QJsonValue& entry : m_session.platform.smsState()["templates"].toArray())
            if (entry["id"].toString() == id)
                return entry.toObject();
        return QJsonObject();
    };

    QVERIFY(answered([this] { m_rig->manager->init(); }));
    QCOMPARE(m_rig->rows(), 3);
    QCOMPARE(m_rig->at(0)->name(), QString("Running late"));

    QSignalSpy created(m_rig->manager.get(), &zuv::messageTemplates::createFinished);
    QVERIFY(answered([this] { m_rig->manager->create("Greeting", "Hi & bye 50% +1", "sms"); }));
    QCOMPARE(created.size(), 1);
    const QString id = created[0][0].toString();
    QCOMPARE(created[0][1].toString(), QString("Hi & bye 50% +1"));
    QCOMPARE(onStandIn(id)["text"].toString(), QString("Hi & bye 50% +1"));

    QVERIFY(answered([&] { m_rig->manager->update(id, "Bye; & so on", "See you"); }));
    QCOMPARE(onStandIn(id)["name"].toString(), QString("Bye; & so on"));
    QCOMPARE(onStandIn(id)["type"].toString(), QString("all"));
    QCOMPARE(m_rig->at(3)->name(), QString("Bye; & so on"));

    QVERIFY(answered([&] { m_rig->manager->remove(id); }));
    QVERIFY(onStandIn(id).isEmpty());
    QCOMPARE(m_rig->rows(), 3);
}

QTEST_MAIN(tst_messagetemplates)
#include "tst_messagetemplates.moc"
