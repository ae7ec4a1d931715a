#include "app/modules.h"
#include "app/models.h"
#include "base/list.h"
#include "base/moduleroutes.h"
#include "base/utility.h"
#include "backend/connectionmanager.h"
#include "platform/osservices.h"
#include "settings/settings.h"
#include "settings/updater.h"
#include "settings/user.h"
#include "tests/app/platformapp.h"
#include "tests/support/itemtree.h"
#include "tests/support/notificationhandlerdouble.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QQuickItem>
#include <QRawFont>
#include <QPointer>
#include <QQuickWindow>
#include <QQmlContext>
#include <QQmlExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWindow>

#include <algorithm>

using zuv::application;
using zuv::NotificationAction;
using zuv::NotificationOrigin;

namespace {

const QString demoUser = QStringLiteral("demo@example.com");
// Set for the second process of a test: the geometry it must find after
// signing in, as "x,y,width,height" (an x of -1: wherever the system put it).
const char* const expectedGeometryVariable = "ZUV_EXPECT_GEOMETRY";
constexpr int unbounded = 16777215;

} // namespace

// The program's window as its user meets it: under a real X server, with the
// real application signed in to the platform stand-in.
class tst_rootwindow : public QObject
{
    Q_OBJECT

public:
    tst_rootwindow(application& app, fakePlatformProcess& platform)
        : m_app(app)
        , m_platform(platform)
    {
    }

private Q_SLOTS:
    void initTestCase();
    void firstStartAndSignIn();
    void stateSavedWhileSignedIn();
    void shortcutsWorkAndWaitWhileKeysAreCaptured();
    void everyModuleOpensInBothDashboards();
    void notificationButtonReachesTheApplication();
    void notificationsReachTheirFeatures_data();
    void notificationsReachTheirFeatures();
    void validators_data();
    void validators();
    void widthModes();
    void operatorModeFitsTheScreen();
    void pageKeepsItsSizeWhileTheWidthAnimates();
    void pageBlursWhileAPopupIsOpen();
    void popupsMadeOnFirstUse();
    void updateWindowMadeByAnOffer();
    void stateRestoredOnTheNextStart();
    void styleSwitch();
    void trayOnlyWhereTheDesktopHasOne();
    void tonesOfTheNoticesAreInstalled();
    void watchdogRunsWhileTheEventChannelIsDown();
    void closeMinimisesWhenAsked();
    void forceCloseCloses();

private:
    QVariant evaluate(const QString& expression) { return evaluateIn(window(), expression); }
    static QVariant evaluateIn(QObject* scope, const QString& expression)
    {
        QQmlExpression qml(qmlContext(scope), scope, expression);
        const QVariant value = qml.evaluate();
        if (qml.hasError())
            qWarning("%s: %s", qPrintable(expression), qPrintable(qml.error().toString()));
        return value;
    }
    QWindow* window() const { return m_app.rootWindow(); }
    zuvPref::user* local() const { return m_app.settings()->selectedUserLocal(); }
    zuvPref::user* shared() const { return m_app.settings()->selectedUserShared(); }
    // Opens every module name the dashboard on screen knows, one after another.
    void navigateThroughEveryModule();
    // With ZUV_SCREENSHOT_DIR set (scripts/screenshots app), saves the window as <name>.png.
    void screenshot(const QString& name);
    // Starts this program once more in the same home: it signs in and
    // compares the window with the expectation. Returns its output on failure.
    QString runSecondStart(const QString& expectedGeometry);

    application& m_app;
    fakePlatformProcess& m_platform;
};

void tst_rootwindow::initTestCase()
{
    m_app.start();
    QVERIFY(window());
}

void tst_rootwindow::firstStartAndSignIn()
{
    QCOMPARE(window()->objectName(), QString("applicationWindow"));
    QCOMPARE(window()->title(), QString("Ostrand"));
    QTRY_VERIFY(window()->isExposed());
    QCOMPARE(window()->size(), QSize(952, 762));
    QCOMPARE(evaluate("window.isAuthorized").toBool(), false);
    // The dashboards wait for a sign-in.
    QCOMPARE(evaluate("zuvAuth.visible").toBool(), true);
    QCOMPARE(evaluate("rootLoader.status === Loader.Null").toBool(), true);
    // Nor the popups, windows and screens that the sign-in screen does not show.
    QCOMPARE(evaluate("[transferLoader, updateWindowLoader, trayNotificationsLoader, dataLoaderScreenLoader,"
                      " emojiModelLoader].every(loader => !loader.active)"
                      " && Array.prototype.every.call(shellPopups.children, loader => !loader.active)")
                 .toBool(),
             true);

    // Nor the italic faces of the messages (of the other faces only the light one).
    const char* italicFacesLoaded =
        "Array.prototype.filter.call(Fonts.__otherFaces, face => face.status === ResourceFont.Ready).length";
    QCOMPARE(evaluate(italicFacesLoaded).toInt(), 1);
    // The bundled faces, also where the desktop has an Inter of its own
    // (fonts-inter, which the build needs): told apart by their header table.
    QFile bundled(":/ui/Fonts/Inter_24pt-Medium.ttf");
    QVERIFY(bundled.open(QIODevice::ReadOnly));
    const QFont buttonFont = evaluate("zuvAuth.form.submitButton.font").value<QFont>();
    QCOMPARE(QRawFont::fromFont(buttonFont).fontTable("head"), QRawFont(bundled.readAll(), 14).fontTable("head"));
    screenshot("signin");
    // Nor Qt Quick Controls, which the sign-in screen's plain controls do not use.
    QFile maps("/proc/self/maps");
    QVERIFY(maps.open(QIODevice::ReadOnly));
    QVERIFY(!maps.readAll().contains("libqtquickcontrols2plugin"));
    // Nor the softphone engine, whose library the sign-in screen never needs.
    QCOMPARE(m_app.sip()->isStarted(), false);
    // Once the window shows, the program asks the update channel by itself.
    const auto versionsAsked = [this] {
        const QJsonArray seen = m_platform.requests();
        return std::any_of(seen.cbegin(), seen.cend(), [](const QJsonValue& request) {
            return request["path"].toString().endsWith("/linux/versions");
        });
    };
    QTRY_VERIFY(versionsAsked());
    // The program sends the sign-in's first requests before the views make
    // the workspace, although the views hear of the sign-in first.
    zuv::startChain* chain = m_app.modules()->startChain();
    bool workspaceBeforeLoads = false;
    const QMetaObject::Connection loadsStarted = connect(chain, &zuv::startChain::loadingChanged, this, [&] {
        if (chain->loading())
            workspaceBeforeLoads |= evaluate("rootLoader.active").toBool();
    });
    // What comes with the workspace is made once the workspace is.
    QQmlExpression followers(qmlContext(window()), window(),
                             "emojiModelLoader.active || trayNotificationsLoader.active || shellPopups.dashboardsMade");
    followers.setNotifyOnValueChanged(true);
    QCOMPARE(followers.evaluate().toBool(), false);
    bool followedEarly = false;
    connect(&followers, &QQmlExpression::valueChanged, this,
            [&] { followedEarly |= !evaluate("rootLoader.status === Loader.Ready").toBool(); });
    m_app.auth()->login(demoUser, QStringLiteral("demo"));
    QTRY_COMPARE_WITH_TIMEOUT(m_app.auth()->status(), zuv::AuthStatus::Success, 10000);
    disconnect(loadsStarted);
    QVERIFY(!workspaceBeforeLoads);
    QCOMPARE(evaluate("window.isAuthorized").toBool(), true);
    // The sign-in made the loading screen, which covers the window at once.
    QCOMPARE(evaluate("dataLoaderScreenLoader.item.visible").toBool(), true);
    QCOMPARE(evaluate("dataLoaderScreenLoader.item.opacity").toReal(), 1.0);
    // What it covers is not drawn until it fades.
    QCOMPARE(evaluate("rootLoader.visible || sideMenuLoader.visible").toBool(), false);
    screenshot("loading");
    // The contact centre, which ends the loading screen early, comes later.
    evaluate("dataLoaderScreenLoader.item.fadeOut()");
    QTRY_COMPARE(evaluate("dataLoaderScreenLoader.item.visible").toBool(), false);
    // A first sign-in brings the guided tour; closing it marks it seen.
    QTRY_COMPARE(evaluate("Components.Shell.guidedTour().opened").toBool(), true);
    screenshot("guide");
    evaluate("Components.Shell.guidedTour().close()");
    QTRY_COMPARE(evaluate("Components.Shell.guidedTour().visible").toBool(), false);
    QCOMPARE(shared()->tutorialViewed(), true);
    QCOMPARE(evaluate("rootLoader.visible").toBool(), true);
    QCOMPARE(evaluate("zuvAuth.visible").toBool(), false);
    QCOMPARE(evaluate("sideMenu.visible").toBool(), true);
    // The normal dashboard follows the sign-in; it compiles its views on a
    // machine that is busy with the sign-in's loads.
    QTRY_COMPARE_WITH_TIMEOUT(evaluate("rootLoader.status === Loader.Ready").toBool(), true, 20000);
    QCOMPARE(evaluate("rootLoader.item.objectName").toString(), QString("dashboard"));
    QCOMPARE(evaluate("rootLoader.item.sideMenu === sideMenu && sideMenu !== null").toBool(), true);
    QCOMPARE(evaluate(italicFacesLoaded).toInt(), 4);
    // The dashboards' popups and the chat's emoji came after them, in the
    // shell where the views take them from.
    QTRY_COMPARE(evaluate("['transcriptionSummaryPopup', 'transcriptionPopup', 'messageTemplatesPopup',"
                          " 'handleVoicemailPopup', 'emojiModel'].every(name => Components.Shell[name] !== null)")
                     .toBool(),
                 true);
    QVERIFY(!followedEarly);
    // The sign-in started the engine, which loaded its module. Where the
    // machine has no sound devices the dashboard says so at once; the user
    // closes the message.
    QTRY_VERIFY_WITH_TIMEOUT(m_app.sip()->isInitialized(), 20000);
    if (m_app.sip()->audioDevicesMissing()) {
        QCOMPARE(evaluate("Components.Shell.messageBox.visible").toBool(), true);
        evaluate("Components.Shell.messageBox.__answer(true)");
    }
    QTRY_COMPARE(evaluate("Components.Shell.messageBox?.visible ?? false").toBool(), false);
    // Nothing saved yet: the window keeps its first size.
    QCOMPARE(window()->size(), QSize(952, 762));
    QCOMPARE(window()->minimumWidth(), 944);
    QCOMPARE(window()->maximumWidth(), unbounded);
}

void tst_rootwindow::stateSavedWhileSignedIn()
{
    shared()->setEnableAnimations(false);
    window()->setGeometry(37, 45, 1000, 800);
    QTRY_COMPARE(local()->windowGeometry(), QRectF(37, 45, 1000, 800));
    QCOMPARE(local()->windowVisibility(), int(QWindow::Windowed));
    const QString screenId = evaluate("window.screenId(window.screen)").toString();
    QVERIFY(!screenId.isEmpty());
    QCOMPARE(local()->windowScreenId(), screenId);
    // A smaller window is stored at the smallest expanded size.
    window()->setMinimumSize(QSize(0, 0));
    window()->resize(500, 600);
    QTRY_COMPARE(local()->windowGeometry(), QRectF(37, 45, 944, 754));
    window()->setMinimumSize(QSize(944, 754));
    window()->resize(1000, 800);
    QTRY_COMPARE(local()->windowGeometry(), QRectF(37, 45, 1000, 800));
}

// The window's own shortcuts as the user presses them, a recorded one among
// them; all of them wait while the Keyboard page captures keys.
void tst_rootwindow::shortcutsWorkAndWaitWhileKeysAreCaptured()
{
    shared()->setEnableAnimations(false);
    // Shortcuts go to the active window; with no window manager nothing
    // activates it by itself.
    window()->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(window(), scaledMs(5000)));
    auto* field = window()->findChild<QQuickItem*>("searchBar")->findChild<QQuickItem*>("__field");
    auto* tabs = window()->findChild<QQuickItem*>("listSwitcher");
    QVERIFY(field && tabs);
    shared()->findShortcut("searchFieldActivate")->setNewSequence("Ctrl+Shift+K");
    // The focus starts outside the dashboards' focus scopes, which would hand
    // it back to the search field.
    const auto press = [this](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        evaluate("sideMenu.forceActiveFocus()");
        QTest::keyClick(window(), key, modifiers);
    };
    for (const bool capturing : {true, false}) {
        evaluate(capturing ? "Components.Shell.hotkeyCapturing = true" : "Components.Shell.hotkeyCapturing = false");
        tabs->setProperty("currentIndex", 0);
        const QString menuBefore = evaluate("sideMenu.currentButtonId").toString();
        press(Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(field->hasActiveFocus(), !capturing);
        press(Qt::Key_2, Qt::ControlModifier);
        QCOMPARE(tabs->property("currentIndex").toInt(), capturing ? 0 : 1);
        press(Qt::Key_2, Qt::AltModifier);
        QCOMPARE(evaluate("sideMenu.currentButtonId").toString() != menuBefore, !capturing);
    }
    press(Qt::Key_F, Qt::ControlModifier);
    QVERIFY(!field->hasActiveFocus());
    shared()->resetShortcutsToDefaults();
    press(Qt::Key_F, Qt::ControlModifier);
    QVERIFY(field->hasActiveFocus());
    tabs->setProperty("currentIndex", 0);
    evaluate("sideMenu.uncheck()");
}

void tst_rootwindow::screenshot(const QString& name)
{
    const QString folder = qEnvironmentVariable("ZUV_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    auto* quickWindow = qobject_cast<QQuickWindow*>(window());
    QVERIFY(quickWindow);
    // Let bindings, loaders and the first frame of a change settle.
    QTest::qWait(300);
    QVERIFY(quickWindow->grabWindow().save(folder + '/' + name + ".png"));
}

void tst_rootwindow::navigateThroughEveryModule()
{
    using zuv::moduleRoutes;
    QObject* dashboard = evaluate("rootLoader.item").value<QObject*>();
    QVERIFY(dashboard);
    const moduleRoutes::layout where = dashboard->objectName() == QLatin1String("fullscreenDashboard")
                                           ? moduleRoutes::layout::fullscreen
                                           : moduleRoutes::layout::normal;
    QStringList names = moduleRoutes::names(moduleRoutes::layout::normal)
                        + moduleRoutes::names(moduleRoutes::layout::fullscreen);
    names.removeDuplicates();
    for (const QString& name : std::as_const(names)) {
        // The name the loaded view must carry; empty where this dashboard
        // keeps that view on screen, or has none, and loads nothing.
        const std::optional<moduleRoutes::target> target = moduleRoutes::find(name, where);
        const QString expected = target ? target->objectName() : QString();
        const QString before = m_app.currentModuleObjectName();
        m_app.navigateTo(name);
        if (expected.isEmpty()) {
            QCoreApplication::processEvents();
            QCOMPARE(m_app.currentModuleObjectName(), before);
            continue;
        }
        QTRY_COMPARE(m_app.currentModuleObjectName(), expected);
        QCOMPARE(evaluateIn(dashboard, "moduleLoader.status === Loader.Ready").toBool(), true);
    }
}

// Every module name opens its view (or its placeholder) in the real window,
// in the normal and the operator layout.
void tst_rootwindow::everyModuleOpensInBothDashboards()
{
    shared()->setEnableAnimations(false);
    QTest::failOnWarning(QRegularExpression(".*"));
    navigateThroughEveryModule();
    if (QTest::currentTestFailed())
        return;
    m_app.navigateTo("preferences");
    QTRY_COMPARE(m_app.currentModuleObjectName(), QString("preferences"));
    screenshot("frame-light");
    m_app.setStyle(1);
    screenshot("frame-dark");
    m_app.setStyle(0);

    shared()->setFullscreenMode(true);
    QTRY_COMPARE(evaluate("rootLoader.item?.objectName ?? ''").toString(), QString("fullscreenDashboard"));
    navigateThroughEveryModule();
    if (QTest::currentTestFailed())
        return;
    m_app.navigateTo("company");
    QTRY_COMPARE(m_app.currentModuleObjectName(), QString("company"));
    screenshot("fullscreen");
    shared()->setFullscreenMode(false);
    QTRY_COMPARE(evaluate("rootLoader.item?.objectName ?? ''").toString(), QString("dashboard"));
}

// A press on a desktop notification's button, on the notification surface,
// reaches the handler of the notification's origin and closes the
// notification.
void tst_rootwindow::notificationButtonReachesTheApplication()
{
    // The demo queues' callers wait long enough for long-wait notices: those
    // are switched off and the ones shown already withdrawn.
    shared()->notifications()->setCallersWaiting(false);
    for (int row = 0; row < m_app.modules()->contactCentre()->queues()->rowCount(); ++row)
        m_app.removeNotification("queue_" + m_app.modules()->contactCentre()->queues()->getAt(row)->id());
    QTRY_COMPARE(evaluate("trayNotificationsLoader.item.stack.count").toInt(), 0);
    zuv::notificationRoutes& routes = m_app.notificationRoutes();
    notificationHandlerDouble handler;
    zuv::notificationHandler* const contacts = routes.handlerOf(NotificationOrigin::IdleContact);
    routes.add(NotificationOrigin::IdleContact, &handler);
    const auto restore = qScopeGuard([&] { routes.add(NotificationOrigin::IdleContact, contacts); });
    m_app.showNotification("buttonTest", "default", 0,
                           QJsonObject{{"itemId", "item7"}, {"origin", NotificationOrigin::IdleContact},
                                       {"header", "User available"}, {"buttonName", "Call"}});
    QTRY_COMPARE(evaluate("trayNotificationsLoader.item.stack.count").toInt(), 1);
    // The card is destroyed with its entry once it has closed; the surface hides.
    const QPointer<QQuickWindow> popup =
        qobject_cast<QQuickWindow*>(evaluate("trayNotificationsLoader.item.surface").value<QObject*>());
    QVERIFY(popup);
    QTRY_VERIFY(popup->isExposed());
    // Cards are made asynchronously.
    QPointer<QQuickItem> button;
    QTRY_VERIFY((button = itemNamed(popup->contentItem(), "actionButton")));
    QTRY_VERIFY(button->isVisible() && button->width() > 0);
    // The surface glides to the height of its cards; the press goes where
    // the button stands once it has.
    QTRY_COMPARE_WITH_TIMEOUT(
        popup->height(), qRound(evaluate("trayNotificationsLoader.item.surface.contentHeight").toDouble()),
        scaledMs(5000));
    QTest::mouseClick(popup, Qt::LeftButton, {},
                      button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
    QTRY_COMPARE_WITH_TIMEOUT(handler.acts.size(), qsizetype(1), scaledMs(15000));
    QVERIFY((handler.acts[0] == notificationHandlerDouble::act{NotificationOrigin::IdleContact, "item7",
                                                                NotificationAction::Press, ""}));
    QTRY_VERIFY_WITH_TIMEOUT(button.isNull(), scaledMs(15000));
    QTRY_VERIFY_WITH_TIMEOUT(!popup->isVisible(), scaledMs(15000));
}

// The composition hands each origin's actions to the feature that raises
// its notifications.
void tst_rootwindow::notificationsReachTheirFeatures_data()
{
    QTest::addColumn<int>("origin");
    QTest::addColumn<QObject*>("feature");
    zuv::modules& features = *m_app.modules();
    zuv::messagingFeature& messaging = *features.messaging();
    QTest::newRow("incoming call") << int(NotificationOrigin::IncomingCall) << static_cast<QObject*>(features.calls());
    QTest::newRow("chat message") << int(NotificationOrigin::ChatMessage)
                                  << static_cast<QObject*>(messaging.chatsManager());
    QTest::newRow("voicemail") << int(NotificationOrigin::Voicemail)
                               << static_cast<QObject*>(messaging.voicemailsManager());
    QTest::newRow("recording") << int(NotificationOrigin::Recording)
                               << static_cast<QObject*>(messaging.recordingsManager());
    QTest::newRow("missed call") << int(NotificationOrigin::MissedCall)
                                 << static_cast<QObject*>(messaging.historyManager());
    QTest::newRow("idle contact") << int(NotificationOrigin::IdleContact)
                                  << static_cast<QObject*>(features.directory()->contactsManager());
    QTest::newRow("queue caller") << int(NotificationOrigin::QueueCaller)
                                  << static_cast<QObject*>(features.contactCentre()->queuesManager());
    QTest::newRow("queue long wait") << int(NotificationOrigin::QueueLongWait)
                                     << static_cast<QObject*>(features.contactCentre()->queuesManager());
    QTest::newRow("web chat session") << int(NotificationOrigin::WebchatSession)
                                      << static_cast<QObject*>(features.contactCentre()->webchatSessionsManager());
    QTest::newRow("web chat message") << int(NotificationOrigin::WebchatMessage)
                                      << static_cast<QObject*>(features.contactCentre()->webchatSessionsManager());
}

void tst_rootwindow::notificationsReachTheirFeatures()
{
    QFETCH(int, origin);
    QFETCH(QObject*, feature);
    zuv::notificationHandler* handler = m_app.notificationRoutes().handlerOf(NotificationOrigin::Enum(origin));
    QVERIFY(handler);
    QCOMPARE(dynamic_cast<QObject*>(handler), feature);
}

void tst_rootwindow::validators_data()
{
    QTest::addColumn<QString>("validator");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("date") << "Components.Shell.dateValidator" << "2026-12-14" << true;
    QTest::newRow("date without day") << "Components.Shell.dateValidator" << "2026-12" << false;
    QTest::newRow("email") << "Components.Shell.emailValidator" << "first.last+tag@example.co.uk" << true;
    QTest::newRow("email without domain") << "Components.Shell.emailValidator" << "first@" << false;
    QTest::newRow("email two ats") << "Components.Shell.emailValidator" << "a@b@example.com" << false;
}

void tst_rootwindow::validators()
{
    QFETCH(QString, validator);
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QCOMPARE(evaluate(validator + ".regularExpression.test('" + text + "')").toBool(), accepted);
}

void tst_rootwindow::widthModes()
{
    shared()->setEnableAnimations(false);
    local()->setWindowSlim(true);
    evaluate("window.collapse()");
    QTRY_COMPARE(window()->width(), 424);
    QCOMPARE(window()->minimumWidth(), 424);
    QCOMPARE(window()->maximumWidth(), 424);
    QTRY_COMPARE(evaluate("window.isCollapsed").toBool(), true);
    screenshot("slim");

    // Leaving the slim mode in the preferences expands the window.
    local()->setWindowSlim(false);
    QTRY_COMPARE(window()->width(), 944);
    QCOMPARE(window()->minimumWidth(), 944);
    QCOMPARE(window()->maximumWidth(), unbounded);
    QTRY_COMPARE(evaluate("window.isCollapsed").toBool(), false);

    // Maximising from the slim mode lifts the slim bounds first.
    local()->setWindowSlim(true);
    evaluate("window.collapse()");
    QTRY_COMPARE(window()->width(), 424);
    evaluate("window.expandWithoutAnimation()");
    QCOMPARE(local()->windowSlim(), false);
    QCOMPARE(window()->minimumWidth(), 944);
    QCOMPARE(window()->maximumWidth(), unbounded);
    QTRY_COMPARE(window()->width(), 944);
    window()->resize(1000, 800);
    QTRY_COMPARE(window()->width(), 1000);
}

// The operator mode fills what the screen leaves free, also on a screen
// smaller than full HD, and leaves the window as it found it.
void tst_rootwindow::operatorModeFitsTheScreen()
{
    const QRect before = window()->geometry();
    const QRect available = window()->screen()->availableGeometry();
    QVERIFY(available.width() < 1920);
    // As the side menu asks for it.
    evaluate("sideMenu.fullscreenModeApplied(true)");
    QTRY_COMPARE(window()->frameGeometry(), available);
    QVERIFY(window()->minimumWidth() <= available.width());
    QVERIFY(window()->minimumHeight() <= available.height());
    screenshot("operator-window");

    evaluate("sideMenu.fullscreenModeApplied(false)");
    QTRY_COMPARE(window()->geometry(), before);
    QCOMPARE(window()->minimumSize(), QSize(944, 754));
}

void tst_rootwindow::pageKeepsItsSizeWhileTheWidthAnimates()
{
    shared()->setEnableAnimations(true);
    QTRY_COMPARE(evaluate("rootPage.width").toInt(), window()->width());
    const QVariant pageWidth = evaluate("rootPage.width");
    QSignalSpy collapsed(window(), SIGNAL(collapsingFinished()));
    local()->setWindowSlim(true);
    evaluate("window.collapse()");
    QCOMPARE(evaluate("window.resizeAnimationRunning").toBool(), true);
    QCOMPARE(window()->minimumWidth(), 0);
    QTRY_VERIFY(window()->width() < pageWidth.toInt());
    QCOMPARE(evaluate("rootPage.width"), pageWidth);
    QVERIFY(collapsed.wait(scaledMs(5000)));
    QCOMPARE(window()->maximumWidth(), 424);
    QTRY_COMPARE(evaluate("rootPage.width").toInt(), 424);

    QSignalSpy expanded(window(), SIGNAL(expandingFinished()));
    local()->setWindowSlim(false);
    QCOMPARE(evaluate("window.expandAnimationRunning").toBool(), true);
    QVERIFY(expanded.wait(scaledMs(5000)));
    QCOMPARE(window()->minimumWidth(), 944);
    QTRY_COMPARE(evaluate("rootPage.width").toInt(), 944);
    shared()->setEnableAnimations(false);
}

void tst_rootwindow::pageBlursWhileAPopupIsOpen()
{
    shared()->setEnableAnimations(false);
    QCOMPARE(evaluate("rootPageBlur.visible").toBool(), false);
    evaluate("Components.Shell.madeMessageBox().show('Title', 'Text', true, false, null)");
    QTRY_COMPARE(evaluate("window.openOverlayCount").toInt(), 1);
    QCOMPARE(evaluate("window._rootPageBlur").toReal(), 1.0);
    QCOMPARE(evaluate("rootPageBlur.visible").toBool(), true);
    QCOMPARE(evaluate("rootPageBlur.item.radius").toReal(), 32.0);
    // The expanded side menu blurs the dashboards only while no popup is open.
    evaluate("sideMenu.expanded = true");
    QCOMPARE(evaluate("window._rootLoaderBlur").toReal(), 0.0);
    evaluate("Components.Shell.messageBox.close()");
    QTRY_COMPARE(evaluate("window.openOverlayCount").toInt(), 0);
    QCOMPARE(evaluate("window._rootPageBlur").toReal(), 0.0);
    QCOMPARE(evaluate("rootPageBlur.visible").toBool(), false);
    QCOMPARE(evaluate("window._rootLoaderBlur").toReal(), 1.0);
    evaluate("sideMenu.expanded = false");
    QCOMPARE(evaluate("window._rootLoaderBlur").toReal(), 0.0);
    // Escape folds the expanded menu.
    evaluate("sideMenu.expanded = true");
    QTest::keyClick(window(), Qt::Key_Escape);
    QTRY_COMPARE(evaluate("sideMenu.expanded").toBool(), false);
}

// Each popup made on demand is made by its first use and opens.
void tst_rootwindow::popupsMadeOnFirstUse()
{
    shared()->setEnableAnimations(false);
    // The side menu's buttons ask to leave.
    for (const char* name : {"__exitButton", "__logoutButton"}) {
        auto* button = window()->findChild<QQuickItem*>(name);
        QVERIFY(button);
        QTest::mouseClick(window(), Qt::LeftButton, {},
                          button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
        const QString popup = name == QByteArrayView("__exitButton") ? "Components.Shell.exitConfirmation()"
                                                                     : "Components.Shell.logoutConfirmation()";
        QTRY_COMPARE(evaluate(popup + ".opened").toBool(), true);
        evaluate(popup + ".close()");
        QTRY_COMPARE(evaluate(popup + ".visible").toBool(), false);
    }
    for (const char* popup : {"Components.Shell.mergePicker()", "Components.Shell.conferencePicker()"}) {
        evaluate(QString(popup) + ".show()");
        QTRY_COMPARE(evaluate(QString(popup) + ".opened").toBool(), true);
        evaluate(QString(popup) + ".close()");
        QTRY_COMPARE(evaluate(QString(popup) + ".visible").toBool(), false);
    }
    evaluate("Components.Shell.logViewer().showCurrentLog()");
    QTRY_COMPARE(evaluate("Components.Shell.logViewer().visible").toBool(), true);
    evaluate("Components.Shell.logViewer().close()");
    QTRY_COMPARE(evaluate("Components.Shell.logViewer().visible").toBool(), false);
    // The search bar's transfer requests make the transfer dialog, which
    // takes the first one itself: with no call selected it stays closed.
    evaluate("globalSignals.transferRequest('205', false)");
    QCOMPARE(evaluate("transferLoader.status === Loader.Ready").toBool(), true);
    QCOMPARE(evaluate("transferLoader.item.visible").toBool(), false);
    QTRY_COMPARE(evaluate("window.openOverlayCount").toInt(), 0);
    // The shared list popup, as the drop-downs reach it.
    QCOMPARE(evaluate("Components.Shell.madeListPopup() !== null"
                      " && Components.Shell.madeListPopup() === Components.Shell.listPopup")
                 .toBool(),
             true);
    // The note editor, as the profile's note reaches it.
    evaluate("Components.Shell.madeTextEditor().show('Note', 'Called back', null)");
    QTRY_COMPARE(evaluate("Components.Shell.textEditor.opened").toBool(), true);
    evaluate("Components.Shell.textEditor.close()");
    QTRY_COMPARE(evaluate("window.openOverlayCount").toInt(), 0);
}

// The update window is made by the first offer of a new release and covers
// the sign-in form while it shows.
void tst_rootwindow::updateWindowMadeByAnOffer()
{
    const QJsonObject download{{"platform", "Q_OS_LINUX"},
                               {"url", m_platform.url("/packages/ostrand.deb").toString()},
                               {"sha1", "0123456789ABCDEF0123456789ABCDEF01234567"}};
    const QJsonObject release{{"version", "99.0.0"}, {"branch", "beta"}, {"platforms", QJsonArray{download}}};
    QVERIFY(m_platform.setReply("GET", "/ulmora/varnis/v2/x86/beta/linux/versions",
                                {{"json", QJsonObject{{"versions", QJsonArray{release}}}}}, false));
    QCOMPARE(evaluate("updateWindowLoader.active").toBool(), false);
    m_app.modules()->preferences()->updaterManager()->checkUpdates("beta");
    QTRY_COMPARE(evaluate("updateWindowLoader.item?.visible ?? false").toBool(), true);
    QCOMPARE(evaluate("zuvAuth.formVisible").toBool(), false);
    QVERIFY(QMetaObject::invokeMethod(window()->findChild<QQuickItem*>("__remindLaterButton"), "clicked"));
    QTRY_COMPARE(evaluate("updateWindowLoader.item.visible").toBool(), false);
    QCOMPARE(evaluate("zuvAuth.formVisible").toBool(), true);
}

QString tst_rootwindow::runSecondStart(const QString& expectedGeometry)
{
    m_app.settings()->save();
    QProcess second;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(expectedGeometryVariable, expectedGeometry);
    second.setProcessEnvironment(environment);
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(QCoreApplication::applicationFilePath(), {});
    if (!second.waitForFinished(scaledMs(60000)))
        return QStringLiteral("the second start did not end");
    if (second.exitStatus() == QProcess::NormalExit && second.exitCode() == 0)
        return QString();
    // The test's own lines: its log would cut them off.
    QStringList failures;
    for (const QString& line : QString::fromLocal8Bit(second.readAll()).split('\n')) {
        const QString text = line.trimmed();
        if (text.startsWith("FAIL") || text.startsWith("Actual") || text.startsWith("Expected")
            || text.startsWith("Loc") || text.startsWith("QWARN"))
            failures << text;
    }
    return failures.join('\n');
}

void tst_rootwindow::stateRestoredOnTheNextStart()
{
    window()->setGeometry(37, 45, 1000, 800);
    QTRY_COMPARE(local()->windowGeometry(), QRectF(37, 45, 1000, 800));
    QString failure = runSecondStart("37,45,1000,800");
    QVERIFY2(failure.isEmpty(), qPrintable(failure));

    // Slim: 424 wide and no wider or narrower.
    local()->setWindowSlim(true);
    evaluate("window.collapse()");
    QTRY_COMPARE(window()->width(), 424);
    failure = runSecondStart("37,45,424,800");
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    local()->setWindowSlim(false);
    QTRY_COMPARE(window()->width(), 944);

    // A screen that is gone: the system's place and the first size; the
    // window still stays on top when asked to.
    const QString screenId = local()->windowScreenId();
    window()->setGeometry(37, 45, 1000, 800);
    QTRY_COMPARE(local()->windowGeometry(), QRectF(37, 45, 1000, 800));
    local()->setWindowScreenId(QStringLiteral("unplugged"));
    shared()->setStayOnTop(true);
    failure = runSecondStart("-1,-1,952,762");
    shared()->setStayOnTop(false);
    local()->setWindowScreenId(screenId);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));

    // Stored at the screen's right edge (1280 wide here): moved in to be seen.
    local()->setWindowGeometry(QRectF(1280, 45, 1000, 800));
    failure = runSecondStart("280,45,1000,800");
    evaluate("window.saveWindowState()");
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

// Any index but the light theme's is the dark theme, so views always have a style.
void tst_rootwindow::styleSwitch()
{
    for (const auto& [index, type] : {std::pair{1, 1}, {2, 1}, {0, 0}}) {
        m_app.setStyle(index);
        QCOMPARE(evaluate("CurrentStyle.type").toInt(), type);
        QVERIFY(evaluate("CurrentStyle.object !== null").toBool());
    }
}

// The test's session has no tray host: no tray icon, and no error of Qt's
// for the missing one; the picture it would show is installed.
void tst_rootwindow::trayOnlyWhereTheDesktopHasOne()
{
    QCOMPARE(evaluate("trayLoader.active").toBool(), m_app.osServices()->systemTrayAvailable());
    QVERIFY(!m_app.osServices()->systemTrayAvailable());
    QVERIFY(QImage(zuv::utility::assetsDir() + "/icons/Icon.png").size() == QSize(64, 64));
}

// The tones the program plays outside a call are installed as sound files
// a player can decode.
void tst_rootwindow::tonesOfTheNoticesAreInstalled()
{
    for (const char* name : {"callIncomingTone.wav", "callWaitingTone.wav", "notificationNewChatMessage.wav"}) {
        QFile tone(zuv::utility::assetsDir() + "/tones/" + name);
        QVERIFY2(tone.open(QIODevice::ReadOnly), name);
        const QByteArray header = tone.read(12);
        QVERIFY2(header.startsWith("RIFF") && header.endsWith("WAVE") && tone.size() > 1000, name);
    }
}

void tst_rootwindow::watchdogRunsWhileTheEventChannelIsDown()
{
    QTRY_VERIFY_WITH_TIMEOUT(m_app.connectionManager()->connected(), 10000);
    QCOMPARE(evaluate("connectionWatchdog.running").toBool(), false);
    QVERIFY(m_platform.dropEventConnections() > 0);
    QTRY_COMPARE(evaluate("connectionWatchdog.running").toBool(), true);
    QCOMPARE(evaluate("connectionWatchdog.interval").toInt(), 120000);
    QTRY_VERIFY_WITH_TIMEOUT(m_app.connectionManager()->connected(), 30000);
    QCOMPARE(evaluate("connectionWatchdog.running").toBool(), false);
}

void tst_rootwindow::closeMinimisesWhenAsked()
{
    shared()->setAppMinimizeOnClose(true);
    QSignalSpy visibility(window(), &QWindow::visibilityChanged);
    QVERIFY(!window()->close());
    // Without a window manager nothing keeps the window minimised: the
    // request is what shows.
    QTRY_VERIFY(visibility.contains({QVariant::fromValue(QWindow::Minimized)}));
    QVERIFY(window()->isVisible());
    QCOMPARE(evaluate("window.isClosing").toBool(), false);

    // To the tray only where there is one: the test's desktop has none, and
    // a hidden window could not be brought back.
    shared()->setAppMinimizeToTray(true);
    window()->showNormal();
    QTRY_COMPARE(window()->visibility(), QWindow::Windowed);
    visibility.clear();
    QVERIFY(!window()->close());
    QTRY_VERIFY(visibility.contains({QVariant::fromValue(QWindow::Minimized)}));
    QCoreApplication::processEvents();
    QVERIFY(window()->isVisible());
    shared()->setAppMinimizeToTray(false);
    window()->showNormal();
    QTRY_COMPARE(window()->visibility(), QWindow::Windowed);
}

void tst_rootwindow::forceCloseCloses()
{
    QVERIFY(shared()->appMinimizeOnClose());
    evaluate("Components.Shell.forceClose = true");
    QCOMPARE(evaluate("window.forceClose").toBool(), true);
    const QRectF saved = local()->windowGeometry();
    QVERIFY(window()->close());
    QVERIFY(!window()->isVisible());
    QCOMPARE(evaluate("window.isClosing").toBool(), true);
    QCOMPARE(local()->windowGeometry(), saved);
}

// The second start of stateRestoredOnTheNextStart.
class tst_rootwindowrestart : public QObject
{
    Q_OBJECT

public:
    tst_rootwindowrestart(application& app, fakePlatformProcess&)
        : m_app(app)
    {
    }

private Q_SLOTS:
    void savedStateRestored();

private:
    application& m_app;
};

void tst_rootwindowrestart::savedStateRestored()
{
    const QStringList parts = qEnvironmentVariable(expectedGeometryVariable).split(',');
    QCOMPARE(parts.size(), 4);
    const QRect expected(parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), parts[3].toInt());
    m_app.start();
    QWindow* window = m_app.rootWindow();
    QVERIFY(window);
    QTRY_VERIFY(window->isExposed());
    m_app.auth()->login(demoUser, QStringLiteral("demo"));
    QTRY_COMPARE_WITH_TIMEOUT(m_app.auth()->status(), zuv::AuthStatus::Success, 10000);
    QTRY_COMPARE(window->size(), expected.size());
    if (expected.x() != -1)
        QTRY_COMPARE(window->position(), expected.topLeft());
    else
        QVERIFY(window->position() != QPoint(37, 45));
    QCOMPARE(window->visibility(), QWindow::Windowed);
    QCOMPARE(window->flags().testFlag(Qt::WindowStaysOnTopHint), m_app.settings()->selectedUserShared()->stayOnTop());
    if (expected.width() == 424) {
        QCOMPARE(window->minimumWidth(), 424);
        QCOMPARE(window->maximumWidth(), 424);
    } else {
        QCOMPARE(window->minimumWidth(), 944);
        QCOMPARE(window->maximumWidth(), unbounded);
    }
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet(expectedGeometryVariable))
        return runWithPlatform<tst_rootwindowrestart>(argc, argv);
    // A first start: a home of its own, which its second starts share.
    QTemporaryDir home;
    for (const char* variable : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        qputenv(variable, QFile::encodeName(home.path() + '/' + variable));
    qputenv("HOME", QFile::encodeName(home.path()));
    return runWithPlatform<tst_rootwindow>(argc, argv);
}

#include "tst_rootwindow.moc"
