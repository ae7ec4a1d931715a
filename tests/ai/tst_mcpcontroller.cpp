/*
 * Checks the MCP controller against real settings, a secret store kept in a temporary directory
 * and sockets on the loopback interface. init() builds fresh settings and a fresh store for each
 * test, and makeController() puts a controller with two tools and a loaded token on top of them.
 * The tests then change the port, the on/off switch, the token or the tool choice, through the
 * controller or the settings record, and look at the server state that follows. Controllers hold
 * plain pointers to the settings and the store, so each must be gone before cleanup() deletes
 * those.
 */
#include "ai/mcpcontroller.h"
#include "settings/aisettings.h"
#include "settings/secretstore.h"
#include "settings/settings.h"
#include "settings/user.h"
#include "tests/ai/testtool.h"
#include "tests/support/freeport.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using zuv::mcpController;

class tst_mcpController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void tokenIsKeptAndRenewed();
    void switchedOffTouchesNoStore();
    void settingsStartMoveAndStopTheServer();
    void portInUseIsReported();
    void offeredToolsFollowTheChoice();

private:
    std::unique_ptr<mcpController> makeController();
    // Looked up anew on each call, so it is usable only between init() and cleanup(), while
    // m_settings exists.
    zuvPref::aiSettings* ai() { return m_settings->selectedSharedRecord()->aiSettings(); }

    // Lives as long as the test object, not one test. cleanup() does not empty it, so a token
    // written by one test can be found by the next.
    QTemporaryDir m_dir;
    std::unique_ptr<zuv::settings> m_settings;
    std::unique_ptr<zuv::secretStore> m_store;
};

void tst_mcpController::init()
{
    m_settings = std::make_unique<zuv::settings>();
    m_settings->setAutoSave(false);
    m_settings->init(QStringLiteral("mcp@example.test"), QString(), false);
    m_store = std::make_unique<zuv::secretStore>(QStringLiteral("zuv-mcp-test"), m_dir.filePath("secrets.json"));
}

void tst_mcpController::cleanup()
{
    // The next test starts from no settings at all.
    m_settings->removeFiles();
    m_store.reset();
    m_settings.reset();
}

std::unique_ptr<mcpController> tst_mcpController::makeController()
{
    auto controller = std::make_unique<mcpController>(m_settings.get(), m_store.get());
    // The order of registration matters: offeredToolsFollowTheChoice() expects "first" before
    // "second".
    controller->registerTool(new testTool(QStringLiteral("first"), testTool::mode::echo));
    controller->registerTool(new testTool(QStringLiteral("second"), testTool::mode::echo));
    controller->loadToken();
    // The token may arrive only after the store has answered, so the event loop runs here for up
    // to 20 seconds. On a timeout the caller still gets the controller, with an empty token.
    if (!QTest::qWaitFor([&controller] { return !controller->token().isEmpty(); }, 20000))
        qWarning("no token");
    return controller;
}

// Made once per installation, read back by the next start, renewed on asking;
// the client configuration names the current one.
void tst_mcpController::tokenIsKeptAndRenewed()
{
    QString first;
    {
        const auto controller = makeController();
        first = controller->token();
        QVERIFY(first.size() >= 40);
        // The first controller's token has to be written before the second one looks for it;
        // otherwise the second could find nothing and make its own.
        QTRY_VERIFY_WITH_TIMEOUT(!m_store->pending(), 20000);
    }
    auto again = makeController();
    QCOMPARE(again->token(), first);
    QSignalSpy renewed(again.get(), &mcpController::tokenChanged);
    again->renewToken();
    // Compared without a wait, so the signal has to come from within renewToken() itself, and just
    // once.
    QCOMPARE(renewed.size(), 1);
    QVERIFY(again->token() != first);
    QVERIFY(again->clientConfig().contains(QStringLiteral("Bearer ") + again->token()));
    QTRY_VERIFY_WITH_TIMEOUT(!m_store->pending(), 20000);
    QCOMPARE(makeController()->token(), again->token());
}

// A start with the server off neither reads nor makes a token; switching
// it on makes one and listens.
void tst_mcpController::switchedOffTouchesNoStore()
{
    // The spy is in place before the controller exists, so that a read begun in its constructor
    // would be counted too.
    QSignalSpy reads(m_store.get(), &zuv::secretStore::secretRead);
    mcpController controller(m_settings.get(), m_store.get());
    controller.registerTool(new testTool(QStringLiteral("first"), testTool::mode::echo));
    // Gives work queued by the constructor or by registerTool() a chance to run before the checks
    // that nothing happened.
    QCoreApplication::processEvents();
    QVERIFY(controller.token().isEmpty());
    QVERIFY(!m_store->pending());
    QVERIFY(reads.isEmpty());
    controller.setPort(freeLoopbackPort());
    controller.setEnabled(true);
    // makeController() was not used here, so no token is loaded yet. Listening may have to wait
    // for the store, unlike in the other tests, which check it at once.
    QTRY_VERIFY_WITH_TIMEOUT(controller.listening(), 20000);
    QVERIFY(controller.token().size() >= 40);
}

void tst_mcpController::settingsStartMoveAndStopTheServer()
{
    const auto controller = makeController();
    QVERIFY(!controller->listening());
    QSignalSpy state(controller.get(), &mcpController::stateChanged);
    const quint16 port = freeLoopbackPort();
    controller->setPort(port);
    // Choosing a port while the server is off stores the choice but starts nothing.
    QVERIFY(!controller->listening());
    controller->setEnabled(true);
    QVERIFY(ai()->mcpEnabled());
    QVERIFY(controller->listening());
    QCOMPARE(controller->server()->port(), port);
    QVERIFY(controller->address().contains(QString::number(port)));
    // The spy has watched since before setPort(), so the single signal covers both the port change
    // while off and the start.
    QCOMPARE(state.size(), 1);
    // A change of the record itself moves the server too.
    const quint16 other = freeLoopbackPort();
    ai()->setMcpPort(other);
    QCOMPARE(controller->server()->port(), other);
    controller->setEnabled(false);
    QVERIFY(!controller->listening());
    // Switching off on purpose is not a failure and leaves no error text.
    QVERIFY(controller->error().isEmpty());
}

void tst_mcpController::portInUseIsReported()
{
    QTcpServer taken;
    // Port 0 lets the system pick a free one; the socket stays open so that the controller runs
    // into it.
    QVERIFY(taken.listen(QHostAddress::LocalHost, 0));
    const auto controller = makeController();
    controller->setPort(taken.serverPort());
    controller->setEnabled(true);
    QVERIFY(!controller->listening());
    QVERIFY(controller->error().contains(QString::number(taken.serverPort())));
    taken.close();
    // The switch stayed on through the failed start, so a usable port alone is enough to start the
    // server and clear the error.
    controller->setPort(freeLoopbackPort());
    QVERIFY(controller->listening());
    QVERIFY(controller->error().isEmpty());
    // The controller reports port 0 as an error, whereas mcpServer::start(0, ...) in the server
    // tests picks a free port.
    controller->setPort(0);
    QVERIFY(!controller->listening());
    QVERIFY(!controller->error().isEmpty());
}

void tst_mcpController::offeredToolsFollowTheChoice()
{
    const auto controller = makeController();
    const QStringList both{QStringLiteral("first"), QStringLiteral("second")};
    QCOMPARE(controller->offeredTools(), both);
    controller->setToolOffered(QStringLiteral("second"), false);
    QCOMPARE(controller->offeredTools(), QStringList{"first"});
    QCOMPARE(ai()->mcpEnabledTools(), QStringList{"first"});
    // The map names the withheld tool as well, with false, while offeredTools() leaves it out.
    QCOMPARE(controller->offeredByName(), (QVariantMap{{"first", true}, {"second", false}}));
    // The last one stays offered: an empty choice would offer them all.
    controller->setToolOffered(QStringLiteral("first"), false);
    QCOMPARE(controller->offeredTools(), QStringList{"first"});
    // A name that was not registered is ignored and does not reach the stored list.
    controller->setToolOffered(QStringLiteral("unknown"), true);
    QCOMPARE(ai()->mcpEnabledTools(), QStringList{"first"});
    controller->setToolOffered(QStringLiteral("second"), true);
    QCOMPARE(controller->offeredTools(), both);
    // Once all tools are offered again the stored list goes back to empty, which stands for all of
    // them, rather than naming both.
    QVERIFY(ai()->mcpEnabledTools().isEmpty());
}

int main(int argc, char** argv)
{
    // No credential store answers here: the token goes to the user-only file.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/zuv-no-bus");
    // The bus address above is set before this object and the store exist, because D-Bus reads it
    // from the environment when it connects.
    QCoreApplication app(argc, argv);
    tst_mcpController tests;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tests, argc, argv);
}

#include "tst_mcpcontroller.moc"
