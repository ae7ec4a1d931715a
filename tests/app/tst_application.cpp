/*
 * Drives one application object through its public interface and through small QML views built
 * from strings, checking that C++ and QML reach the same objects. main sets the environment,
 * builds the application and hands it to the test class, whose slots QtTest runs in the order they
 * are declared. The slots share that one application, so its state carries over from one to the
 * next: the loaded interface, the notification counter, the style and the chosen tab. A new slot,
 * or a new order, has to fit what the earlier slots leave behind.
 */
#include "base/appinfo.h"
#include "app/application.h"
#include "app/shellentry.h"
#include "base/logrecord.h"
#include "base/utility.h"
#include "settings/user.h"
#include "tests/support/logtail.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QDir>
#include <QScreen>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

using zuv::application;

class tst_application : public QObject
{
    Q_OBJECT

public:
    // Keeps a reference and takes no ownership, so the application has to outlive the test object;
    // main declares it first for that.
    explicit tst_application(application& app) : m_app(app) {}

private Q_SLOTS:
    // Stays first, since it holds the start call that the later slots build on.
    void startLoadsTheInterface();
    void navigationKeepsCallOrder();
    void notificationIds();
    // QtTest pairs this with the slot of the same name without _data, calls it first for the
    // table, then runs that slot once for each row.
    void writablePropertiesSignalOnlyOnChange_data();
    void writablePropertiesSignalOnlyOnChange();
    void styles();
    void userAgent();
    void softphoneEngine();
    void shellIsTheApplicationsEntry();
    void singletonsAreTheComposition();

private:
    QVariant evaluate(const QString& expression)
    {
        QQmlExpression qml(m_app.engine().rootContext(), nullptr, expression);
        return qml.evaluate();
    }
    // What a view that imports the shell reads.
    QVariant evaluateInView(QQmlEngine& engine, const QString& expression)
    {
        // The expression is pasted into the QML source as the value of a property, so it must be a
        // single QML expression. Double quotes need no escaping here, as the text goes straight to
        // the QML compiler.
        QQmlComponent view(&engine);
        view.setData(("import QtQml\nimport zuv.shell\nQtObject { property var value: " + expression + " }").toUtf8(),
                     QUrl("qrc:/tests/view.qml"));
        std::unique_ptr<QObject> object(view.create());
        // If the view fails to load, its error text is returned as the value, so the caller's
        // comparison fails with the reason in its output. The result is read before the view
        // object is destroyed on return.
        return object ? object->property("value") : QVariant(view.errorString());
    }
    QVariant evaluateInView(const QString& expression) { return evaluateInView(m_app.engine(), expression); }

    application& m_app;
};

void tst_application::startLoadsTheInterface()
{
    m_app.start();
    QVERIFY(m_app.rootWindow());
    QCOMPARE(m_app.rootWindow()->title(), QString("Ostrand"));
    // The host is the one main put into ZUV_API_URL.
    QCOMPARE(evaluateInView("ZUVShell.serverHost").toString(), QString("https://api.test.invalid/v1"));
    // The product's facts, the log and the desktop, as singletons of modules.
    QQmlComponent usesFacts(&m_app.engine());
    // The order of this array has to match the expected list below entry by entry. The typeof
    // entry shows that the log function is there without writing a record.
    usesFacts.setData("import QtQml\nimport zuv.enums 1.0\nimport zuv.objects 1.0\n"
                      "QtObject { property var facts: [ZUVProduct.version, ZUVProduct.branch, ZUVProduct.branding,"
                      " ZUVProduct.name, ZUVProduct.docsUrl, ZUVProduct.resetPasswordUrl, typeof ZUVLog.warning,"
                      " ZUVDesktop.primaryScreen.name] }",
                      QUrl("qrc:/tests/usesFacts.qml"));
    std::unique_ptr<QObject> facts(usesFacts.create());
    QVERIFY2(facts, qPrintable(usesFacts.errorString()));
    // Both addresses start from the ZUV_DOCS_URL that main sets; the password page adds
    // /forgotpassword to it.
    QCOMPARE(facts->property("facts").toStringList(),
             QStringList({"2.2.4", "stable", "Varnis", "Ostrand", "https://docs.test.invalid/help",
                          "https://docs.test.invalid/help/forgotpassword", "function",
                          QGuiApplication::primaryScreen()->name()}));
    // The hub, the managers and the desktop services, as every view reaches them.
    QCOMPARE(evaluateInView("typeof ZUVShell.proxy.test").toString(), QString("function"));
    QCOMPARE(evaluateInView("ZUVShell.auth.status").toInt(), 0);
    QCOMPARE(evaluateInView("ZUVShell.osServices.hibernated").toBool(), false);
    // Asking typeof for a member QML cannot see gives "undefined" instead of an error, so this
    // holds the rule that views cannot launch processes through the desktop services.
    QCOMPARE(evaluateInView("typeof ZUVShell.osServices.runProcessDetached").toString(), QString("undefined"));

    QQmlComponent usesUtility(&m_app.engine());
    // 65 seconds are one minute and five seconds, so formatSecs gives "01:05"; the enum value
    // joins the string as its number, 6.
    usesUtility.setData("import QtQml\nimport zuv.utility 1.0\nimport zuv.enums 1.0\n"
                        "QtObject { property string text: ZUVUtility.formatSecs(65) + ' ' + AuthStatus.TFACodeError }",
                        QUrl("qrc:/tests/usesUtility.qml"));
    std::unique_ptr<QObject> object(usesUtility.create());
    QVERIFY2(object, qPrintable(usesUtility.errorString()));
    QCOMPARE(object->property("text").toString(), QString("01:05 6"));
    // The calls feature the program built, as its views reach it.
    QQmlComponent usesCalls(&m_app.engine());
    usesCalls.setData("import QtQml\nimport zuv.calls\nQtObject { property QtObject calls: ZUVCalls.calls }",
                      QUrl("qrc:/tests/usesCalls.qml"));
    std::unique_ptr<QObject> calls(usesCalls.create());
    QVERIFY2(calls, qPrintable(usesCalls.errorString()));
    // Compares addresses: the view must get the very object the registry holds, not a second one.
    QCOMPARE(calls->property("calls").value<QObject*>(), m_app.modules()->callsFeature()->calls());
    // The items every view builds on, as the component library imports them.
    QQmlComponent usesItems(&m_app.engine());
    usesItems.setData("import QtQml\nimport zuv.components 1.0\n"
                      "QtObject { property var icon: LocalSvgIcon {} property var player: ZUVPlayer {}"
                      " property var recorder: ZUVRecorder {} }",
                      QUrl("qrc:/tests/usesItems.qml"));
    std::unique_ptr<QObject> items(usesItems.create());
    QVERIFY2(items, qPrintable(usesItems.errorString()));
    // Passing the name as the message tells which of the three items came out null.
    for (const char* name : {"icon", "player", "recorder"})
        QVERIFY2(items->property(name).value<QObject*>(), name);
    // Looks at the first three entries alone, as the engine keeps its own default import paths in
    // the same list.
    QCOMPARE(m_app.engine().importPathList().mid(0, 3), (QStringList{"qrc:/Images", "qrc:/Styles", "qrc:/ui"}));
}

void tst_application::navigationKeepsCallOrder()
{
    QSignalSpy spy(&m_app, &application::moduleNavigationRequested);
    m_app.navigateTo("userDetails");
    m_app.navigateTo("sms", QJsonObject{{"number", "0701"}});
    QCOMPARE(spy.count(), 0); // never inside the caller
    // Waiting runs the event loop, which delivers the two postponed requests. It also leaves none
    // pending that could reach a later slot.
    QTRY_COMPARE(spy.count(), 2);
    QCOMPARE(spy.at(0).at(0).toString(), QString("userDetails"));
    QCOMPARE(spy.at(0).at(1).toJsonObject(), QJsonObject());
    QCOMPARE(spy.at(1).at(0).toString(), QString("sms"));
    QCOMPARE(spy.at(1).at(1).toJsonObject().value("number").toString(), QString("0701"));
}

void tst_application::notificationIds()
{
    QSignalSpy shown(&m_app, &application::requestShowNotification);
    QSignalSpy removed(&m_app, &application::requestRemoveNotification);
    // An empty id makes the application number the notification itself, counting down from -1. The
    // expected ids therefore hold only while no earlier slot has shown a notification without an
    // id.
    m_app.showNotification("", "call", 7000, {});
    m_app.showNotification("", "chat", 7000, {});
    m_app.showNotification("call-12", "call", 7000, {});
    m_app.showNotification("", "sms", 7000, {});
    m_app.removeNotification("-2");
    // Checked without running the event loop: unlike navigation, these signals are emitted during
    // the call.
    QCOMPARE(shown.count(), 4);
    QCOMPARE(shown.at(0).at(0).toString(), QString("-1"));
    QCOMPARE(shown.at(1).at(0).toString(), QString("-2"));
    QCOMPARE(shown.at(2).at(0).toString(), QString("call-12"));
    // The given id "call-12" used up no number, so the empty ids yield -1, -2 and then -3.
    QCOMPARE(shown.at(3).at(0).toString(), QString("-3"));
    QCOMPARE(shown.at(1).at(1).toString(), QString("chat"));
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.at(0).at(0).toString(), QString("-2"));
}

void tst_application::writablePropertiesSignalOnlyOnChange_data()
{
    // Each value has to differ from what the shell holds when its row runs, or the first write
    // would change nothing and no signal would come.
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("currentModuleObjectName") << QByteArray("currentModuleObjectName") << QVariant("calls");
    QTest::newRow("currentSubmoduleObjectName") << QByteArray("currentSubmoduleObjectName") << QVariant("tab2");
    QTest::newRow("currentMainSwitcherTab") << QByteArray("currentMainSwitcherTab") << QVariant("queues");
    QTest::newRow("isWindowActive") << QByteArray("isWindowActive") << QVariant(false);
}

void tst_application::writablePropertiesSignalOnlyOnChange()
{
    QFETCH(QByteArray, property);
    QFETCH(QVariant, value);
    zuv::shellEntry& shell = *m_app.shell();
    // Finds the property's own notify signal by name, so one test body serves every row.
    const QMetaProperty meta = shell.metaObject()->property(shell.metaObject()->indexOfProperty(property));
    QSignalSpy spy(&shell, meta.notifySignal());
    QVERIFY(shell.setProperty(property, value));
    // The second, equal write is accepted too but must not signal, which keeps the count at one.
    QVERIFY(shell.setProperty(property, value));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(shell.property(property), value);
}

void tst_application::styles()
{
    QSignalSpy spy(&m_app, &application::styleChanged);
    QSignalSpy shellSpy(m_app.shell(), &zuv::shellEntry::styleChanged);
    for (int index : {0, 1}) {
        m_app.setStyle(index);
        QVERIFY(m_app.style());
        // Both styles name the same image, so one expected path fits either index.
        QCOMPARE(m_app.styleProperty("modulesSpecific", "aiAvatarImage").toString(),
                 QString("/images/AiAvatar.svg"));
        QVERIFY(!m_app.styleProperty("noSuchGroup", "aiAvatarImage").isValid());
    }

    // A missing document: no style object, no stale one.
    QTemporaryDir noAssets;
    qputenv("ZUV_ASSETS_DIR", QFile::encodeName(noAssets.path()));
    // Index 1 is already current, yet the document is read again, now from an empty folder, and
    // the old style object must go.
    m_app.setStyle(1);
    // Restored before the checks, because a failing QVERIFY leaves the slot at once and the later
    // slots would inherit the empty folder.
    qunsetenv("ZUV_ASSETS_DIR");
    QVERIFY(!m_app.style());
    QVERIFY(!m_app.styleProperty("modulesSpecific", "aiAvatarImage").isValid());

    m_app.setStyle(2);
    QVERIFY(!m_app.style());
    // An index without a style is still kept as the current one.
    QCOMPARE(m_app.currentStyleIndex(), 2);
    // Each setStyle call signals, even for an unchanged index or a style that fails to load: two
    // from the loop, one for the missing document and one for index 2. The shell passes on each of
    // them.
    QCOMPARE(spy.count(), 4);
    QCOMPARE(shellSpy.count(), 4);
    QCOMPARE(evaluateInView("ZUVShell.currentStyleIndex").toInt(), 2);
    // Goes through the shell this time, and leaves a loaded style for the slots that follow.
    m_app.shell()->setStyle(0);
    QVERIFY(m_app.style());
    QCOMPARE(evaluateInView("ZUVShell.style === null").toBool(), false);
}

// The REST layer sends the text, and follows the headset chosen in the
// local preferences.
void tst_application::userAgent()
{
    const QString base = "Varnis 2.2.4 test test/" + QSysInfo::prettyProductName();
    QCOMPARE(m_app.restAPIManager()->userAgent(), base);
    // The preference takes effect at once, with no restart or new REST object. Switching it off
    // below also puts the shared preferences back for later slots.
    m_app.settings()->selectedUserLocal()->audio()->setUseJabraHeadset(true);
    QCOMPARE(m_app.restAPIManager()->userAgent(), base + " Jabra");
    m_app.settings()->selectedUserLocal()->audio()->setUseJabraHeadset(false);
    QCOMPARE(m_app.restAPIManager()->userAgent(), base);
}

// The engine waits for a sign-in, which this start never has; started, it
// loads the engine module and keeps its files in folders of the program's
// own, and each failure it reports becomes one error record without its code.
void tst_application::softphoneEngine()
{
    QCOMPARE(evaluateInView("ZUVShell.sip.registrationState").toInt(), 0);
    QCOMPARE(evaluateInView("typeof ZUVShell.sip.makeCall").toString(), QString("function"));
    QVERIFY(!m_app.sip()->isStarted());
    m_app.sip()->init(zuv::appInfo::branding, zuv::appInfo::version, zuv::appInfo::versionBuild,
                      zuv::appInfo::versionBranch);
    // init returns before the engine is ready, so this polls for up to 20 seconds while events are
    // handled.
    QTRY_VERIFY_WITH_TIMEOUT(m_app.sip()->isInitialized(), 20000);
    QVERIFY(QFileInfo(zuv::utility::localDir() + "/sip/data").isDir());
    QCOMPARE(QDir(zuv::utility::localDir() + "/sip/plugins").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList());

    logTail log;
    // Emits the engine's signal by hand, which exercises the application's handler without a real
    // account failure.
    Q_EMIT m_app.sip()->error(zuv::SipError::Account, 171039, "account", "refused", "");
    // Records in the log end with the \x1e character and a newline; splitting there keeps a record
    // whole even if its text has line breaks.
    const QStringList records = QString::fromUtf8(log.text()).split("\x1e\n");
    const auto written = std::find_if(records.begin(), records.end(),
                                      [](const QString& r) { return r.contains("sip error"); });
    // Guards the dereference of the iterator below and prints the log's text when no record
    // matches.
    QVERIFY2(written != records.end(), log.text().constData());
    const auto record = zuv::logRecord::parse(*written);
    QCOMPARE(record->level(), 2);
    QCOMPARE(record->description(), QString("sip error"));
    QCOMPARE(record->moduleName(), QString("class zuv::application"));
    // Title, reason and status come from the signal's arguments. The last argument is empty, hence
    // the trailing space after "data:".
    QCOMPARE(record->data(), QString("title: account reason: refused status: 171039 data: "));
}

// Any engine's ZUVShell is the application's one entry, which an engine that
// goes leaves in place: what a view sets or asks through it reaches the
// application, and what the application says reaches the view.
void tst_application::shellIsTheApplicationsEntry()
{
    {
        // The inner scope destroys the view and then this engine before the checks further down,
        // which need the shell to have survived both.
        QQmlEngine fresh;
        QQmlComponent view(&fresh);
        view.setData("import QtQml\nimport zuv.shell\n"
                     "QtObject { id: view; property QtObject shell: ZUVShell; property string asked\n"
                     "  property Connections follow: Connections { target: ZUVShell\n"
                     "    function onModuleNavigationRequested(name) { view.asked = name } }\n"
                     "  Component.onCompleted: { ZUVShell.currentMainSwitcherTab = 'queues'; ZUVShell.navigateTo('sms') } }",
                     QUrl("qrc:/tests/shell.qml"));
        std::unique_ptr<QObject> object(view.create());
        QVERIFY2(object, qPrintable(view.errorString()));
        QCOMPARE(object->property("shell").value<QObject*>(), m_app.shell());
        // Completion handlers run inside create(), so the tab is set by now, while the navigation
        // request is still waiting for the event loop.
        QCOMPARE(m_app.currentMainSwitcherTab(), QString("queues"));
        QTRY_COMPARE(object->property("asked").toString(), QString("sms"));
    }
    m_app.shell()->setCurrentMainSwitcherTab("contacts");
    QCOMPARE(m_app.currentMainSwitcherTab(), QString("contacts"));
    QCOMPARE(evaluateInView("ZUVShell.currentMainSwitcherTab").toString(), QString("contacts"));
}

// A fresh engine, as a window or a test of its own makes one, gets the
// composition's settings, permissions and preferences feature.
void tst_application::singletonsAreTheComposition()
{
    // Nothing is registered on this engine here; the imports alone must lead it to the existing
    // objects.
    QQmlEngine engine;
    QQmlComponent entries(&engine);
    entries.setData("import QtQml\nimport zuv.settings\nimport zuv.backend\nimport zuv.sip\n"
                    "QtObject { property QtObject settings: ZUVSettings; property QtObject permissions: ZUVPermissions;"
                    " property QtObject preferences: ZUVPreferences }",
                    QUrl("qrc:/tests/entries.qml"));
    std::unique_ptr<QObject> object(entries.create());
    QVERIFY2(object, qPrintable(entries.errorString()));
    QCOMPARE(object->property("settings").value<QObject*>(), m_app.settings());
    QCOMPARE(object->property("permissions").value<QObject*>(), m_app.permissions());
    QCOMPARE(object->property("preferences").value<QObject*>(), m_app.modules()->preferences());
}

int main(int argc, char** argv)
{
    // Set before the application is built, so both values are in place however early they are
    // read. Names under .invalid never resolve, so no request can reach a real server.
    qputenv("ZUV_API_URL", "https://api.test.invalid/v1");
    qputenv("ZUV_DOCS_URL", "https://docs.test.invalid/help");
    application app(zuv::appInfo::instanceId, argc, argv);
    tst_application test(app);
    // The result is the number of failed tests, which makes the exit code zero when everything
    // passes.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_application.moc"
