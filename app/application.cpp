#include "app/application.h"

#include "base/deployment.h"
#include "base/languageloader.h"
#include "base/logger.h"
#include "base/secondtick.h"
#include "base/timesource.h"
#include "base/utility.h"
#include "app/badgeimageprovider.h"
#include "app/shellentry.h"
#include "app/startuptrace.h"
#include "app/taskbarnotifier.h"
#include "media/outputdevicechoice.h"
#include "calls/call.h"
#include "sip/engine/endpointmodule.h"
#include "platform/inheriteddescriptors.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QQuickWindow>
#include <QTimer>
#include <QQmlComponent>
#include <QQmlFileSelector>
#include <QWindow>

#include <atomic>
#include <utility>

namespace zuv {

namespace {

const QUrl mainDocument(QStringLiteral("qrc:/ui/main.qml"));

// How long a restart waits for secrets on their way to the credential store.
constexpr int restartSecretsWaitMs = 5000;

// A window that shows no frame by then (started minimised) waits no longer
// for the headset bridges.
constexpr int firstFrameWaitMs = 3000;

// Shared by every application object of the process, so ids stay unique
// across a rebuild of the application.
std::atomic<int> nextNotificationId{-1};

// The engine's data folder, a plugin folder of its own that stays empty (the
// system's plugins of the library drag Qt 5 into the process) and this installation's instance id.
engine::endpointConfig sipFolders(const settings& stored)
{
    engine::endpointConfig folders;
    folders.instanceId = stored.sipInstanceId();
    folders.dataFolder = utility::localDir() + QStringLiteral("/sip/data");
    folders.pluginFolder = utility::localDir() + QStringLiteral("/sip/plugins");
    return folders;
}

QString styleDocument(int index)
{
    switch (index) {
    case 0:
        return utility::assetsDir() + "/styles/Light.qml";
    case 1:
        return utility::assetsDir() + "/styles/Dark.qml";
    default:
        return utility::assetsDir();
    }
}

} // namespace

application::application(const QString& appId, int& argc, char** argv)
    : QtSingleApplication(appId, argc, argv)
    , m_sip(engine::endpointModule::factory(engine::endpointModule::programFile()), sipFolders(*m_services.settings()))
{
    connect(&m_sip, &sip::error, this, &application::logSipError);
    connect(m_modules.callsFeature(), &callsFeature::selectedCallChanged, &m_headsetsManager,
            &headsetsManager::selectedCallChanged, Qt::QueuedConnection);
    // The installed desktop entry: the desktop's launcher finds the
    // program's badge and windows by it.
    setDesktopFileName(QStringLiteral("ostrand"));
    connect(this, &QtSingleApplication::messageReceived, this,
            [this](const QString& message) { m_commandLine.takeMessage(message); });
    // The end of a run is a step of its own, while everything still exists;
    // the destructors only free.
    connect(this, &QCoreApplication::aboutToQuit, &m_services, &services::shutdown);
    preferencesFeature* preferences = m_modules.preferences();
    outputDeviceChoice::install(settings(), preferences->outputAudioDevices());
    audioPreferences* audio = preferences->audioPreferencesManager();
    audio->setBusylight(&m_busylight);
    connect(audio, &audioPreferences::notificationRequested, this, &application::showNotification);
    wireCalls();
    m_modules.shell().setWindow(this);
    m_shell = std::make_unique<shellEntry>(*this);
    shellEntry::setQmlInstance(m_shell.get());
    routeNotifications();
    voicemails* voicemail = m_modules.messaging()->voicemailsManager();
    connect(this, &application::currentModuleObjectNameChanged, voicemail, &voicemails::updateModuleVisibility);
    connect(this, &application::currentSubmoduleObjectNameChanged, voicemail, &voicemails::updateModuleVisibility);
    // The opening-hours area is its list, the scheduler and the exception
    // editor, in either layout.
    openingHours* hours = m_modules.routing()->openingHoursManager();
    connect(this, &application::currentModuleObjectNameChanged, hours, [this, hours] {
        static const QStringList area{QStringLiteral("openingHours"), QStringLiteral("scheduler"),
                                      QStringLiteral("exceptionDetails")};
        hours->setIsModuleVisible(area.contains(m_currentModuleObjectName));
    });
    if (startupTrace::enabled())
        traceStartup();
    startupTrace::mark("application object");
}

void application::traceStartup()
{
    connect(&m_sip, &sip::initialized, this, [] { startupTrace::mark("SIP engine ready"); });
    connect(settings(), &settings::secretsPendingChanged, this, [this] {
        startupTrace::mark(settings()->secretsPending() ? "credential store busy" : "credential store idle");
    });
}

void application::wireCalls()
{
    calls* manager = m_modules.calls();
    connect(manager, &calls::windowRaiseRequested, this, &application::raiseAndActivate);
    connect(manager, &calls::callDetailsRequested, this, [this](call* item) {
        m_modules.callsFeature()->writeSelectedCall(item);
        navigateTo(QStringLiteral("callDetails"));
    });
}

void application::routeNotifications()
{
    using origin = NotificationOrigin;
    messagingFeature* messaging = m_modules.messaging();
    const std::pair<origin::Enum, notificationHandler*> handlers[] = {
        {origin::IncomingCall, m_modules.calls()},
        {origin::ChatMessage, messaging->chatsManager()},
        {origin::Voicemail, messaging->voicemailsManager()},
        {origin::Recording, messaging->recordingsManager()},
        {origin::MissedCall, messaging->historyManager()},
        {origin::IdleContact, m_modules.directory()->contactsManager()},
        {origin::QueueCaller, m_modules.contactCentre()->queuesManager()},
        {origin::QueueLongWait, m_modules.contactCentre()->queuesManager()},
        {origin::WebchatSession, m_modules.contactCentre()->webchatSessionsManager()},
        {origin::WebchatMessage, m_modules.contactCentre()->webchatSessionsManager()},
    };
    for (const auto& [kind, handler] : handlers)
        m_notificationRoutes.add(kind, handler);
}

application::~application()
{
    delete m_style;
    // The factory goes before the engine, which must not ask it for more.
    m_engine.setNetworkAccessManagerFactory(nullptr);
}

void application::start()
{
    m_services.start();
    startupTrace::mark("services started");
    prepareEngine(m_engine);
    loadTranslations();
    startupTrace::mark("translations");
    m_modules.ai()->panel()->showGreeting();
    setStyle(settings()->lastSelectedStyle());
    startupTrace::mark("style");
    m_engine.setNetworkAccessManagerFactory(m_services.accessFactory());
    m_engine.networkAccessManager();
    loadMainDocument();
    afterFirstFrame();
}

// What the sign-in screen does not show waits until it is on the screen.
void application::afterFirstFrame()
{
    auto* window = qobject_cast<QQuickWindow*>(m_rootWindow.data());
    if (!window) {
        startDeferred();
        return;
    }
    auto shown = std::make_shared<QMetaObject::Connection>();
    // The render thread reports the frame; the rest runs on this thread.
    *shown = connect(
        window, &QQuickWindow::frameSwapped, this,
        [this, shown] {
            if (!QObject::disconnect(*shown))
                return;
            startupTrace::mark("first frame");
            QMetaObject::invokeMethod(this, &application::startDeferred, Qt::QueuedConnection);
        },
        Qt::DirectConnection);
    QTimer::singleShot(firstFrameWaitMs, this, &application::startDeferred);
}

void application::startDeferred()
{
    if (std::exchange(m_deferredStarted, true))
        return;
    m_headsetsManager.startBridges();
    startupTrace::mark("headset bridges started");
    m_modules.preferences()->updaterManager()->start();
    startupTrace::mark("update check asked");
}

void application::prepareEngine(QQmlEngine& engine)
{
    engine.addImportPath(":/ui");
    engine.addImportPath(":/Styles");
    engine.addImportPath(":/Images");
    engine.addImageProvider(QLatin1String(taskbarNotifier::imageProviderId), new badgeImageProvider);
}

// The engine makes a file selector with its first document, which looks
// beside every document and picture for variants of it (folders such as
// +linux or +en_US) that the interface does not have. An empty first
// document has it made, and it goes before the interface loads.
void application::dropFileSelector()
{
    m_engine.loadData("import QtQml\nQtObject {}");
    qDeleteAll(m_engine.rootObjects());
    delete m_engine.findChild<QQmlFileSelector*>();
}

void application::loadMainDocument()
{
    dropFileSelector();
    connect(
        &m_engine, &QQmlApplicationEngine::objectCreated, this,
        [](QObject* object, const QUrl& url) {
            if (!object && url == mainDocument)
                QCoreApplication::exit(-1);
        },
        Qt::QueuedConnection);
    if (startupTrace::enabled()) {
        // Compiled alone first, so that the trace tells compiling from
        // creating; the engine keeps the compiled document for the load.
        const QQmlComponent compiled(&m_engine, mainDocument);
        startupTrace::mark("main document compiled");
    }
    m_engine.load(mainDocument);
    startupTrace::mark("main document created");
    const QList<QObject*> roots = m_engine.rootObjects();
    m_rootWindow = roots.isEmpty() ? nullptr : qobject_cast<QWindow*>(roots.first());
    osServices()->setMainWindow(m_rootWindow);
    if (m_rootWindow) {
        // What counts on each second for the eye stands still while nobody can see it.
        queues* queueManager = m_modules.contactCentre()->queuesManager();
        const auto followShown = [queueManager](QWindow::Visibility visibility) {
            const bool shown = visibility != QWindow::Hidden && visibility != QWindow::Minimized;
            // The shared second first: the queues count what passed meanwhile on their own.
            timeSource::system()->second()->setShown(shown);
            queueManager->setWindowShown(shown);
        };
        connect(m_rootWindow, &QWindow::visibilityChanged, queueManager, followShown);
        followShown(m_rootWindow->visibility());
    }
}

void application::loadTranslations()
{
    preferencesFeature* preferences = m_modules.preferences();
    languageLoader loader(*preferences->languages(), m_translator, logger::classModule(this));
    preferences->setSelectedLanguage(loader.load(utility::assetsDir() + "/languages",
                                                 settings()->lastSelectedLanguage(),
                                                 languageLoader::systemLanguageName(QLocale::system())));
    installTranslator(&m_translator);
}

void application::logSipError(SipError::Enum, int status, const QString& title, const QString& reason,
                              const QString& data)
{
    logger::instance()->error(logger::classModule(this), QStringLiteral("sip error"),
                              QStringLiteral("title: %1 reason: %2 status: %3 data: %4")
                                  .arg(title, reason, QString::number(status), data));
}

void application::setDrawMode(const QString& mode)
{
    settings()->setDrawMode(mode);
}

std::optional<int> application::processCommandLine()
{
    // A process without standard input reads an empty password.
    QFile input;
    input.open(stdin, QIODevice::ReadOnly);
    return m_commandLine.process(arguments(), input);
}

void application::calltoProtocolHandler(const QUrl& url)
{
    m_commandLine.openLink(url);
}

void application::markStartup(const QString& step)
{
    if (startupTrace::enabled())
        startupTrace::mark(step.toUtf8().constData());
}

QString application::serverHost() const
{
    return deployment::apiUrl();
}

void application::setIsWindowActive(bool value)
{
    if (m_isWindowActive == value)
        return;
    m_isWindowActive = value;
    Q_EMIT isWindowActiveChanged();
}

void application::setCurrentModuleObjectName(const QString& value)
{
    if (m_currentModuleObjectName == value)
        return;
    m_currentModuleObjectName = value;
    Q_EMIT currentModuleObjectNameChanged();
}

void application::setCurrentSubmoduleObjectName(const QString& value)
{
    if (m_currentSubmoduleObjectName == value)
        return;
    m_currentSubmoduleObjectName = value;
    Q_EMIT currentSubmoduleObjectNameChanged();
}

void application::setCurrentMainSwitcherTab(const QString& value)
{
    if (m_currentMainSwitcherTab == value)
        return;
    m_currentMainSwitcherTab = value;
    Q_EMIT currentMainSwitcherTabChanged();
}

QVariant application::styleProperty(const char* category, const char* propertyName) const
{
    if (!m_style)
        return QVariant();
    const QVariant group = m_style->property(category);
    if (!group.isValid())
        return QVariant();
    const QObject* groupObject = group.value<QObject*>();
    return groupObject ? groupObject->property(propertyName) : QVariant();
}

void application::logout()
{
    settings()->setAutoLogin(false);
    restart(false);
}

void application::restart()
{
    restart(false);
}

// The new process reads the settings at its start, so they are on disk (or
// gone) before it runs; secrets still on their way to the credential store
// get a few seconds more. A second request while one waits changes nothing.
void application::restart(bool removeSettings)
{
    if (std::exchange(m_restartRequested, true))
        return;
    if (removeSettings) {
        settings()->removeFiles();
        QDir(utility::cacheDir()).removeRecursively();
    } else {
        settings()->save();
    }
    if (!settings()->secretsPending()) {
        startNewProcess();
        return;
    }
    connect(settings(), &settings::secretsPendingChanged, this, [this] {
        if (!settings()->secretsPending())
            startNewProcess();
    });
    QTimer::singleShot(restartSecretsWaitMs, this, &application::startNewProcess);
}

void application::startNewProcess()
{
    if (std::exchange(m_newProcessStarted, true))
        return;
    quit();
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.isEmpty())
        return;
    // The new process holds none of this one's sockets: the softphone's port
    // would stay bound there, never read.
    if (!inheritedDescriptors::closeAllOnExec())
        logger::instance()->warning(logger::classModule(this), "descriptors not all kept from the new process");
    QProcess::startDetached(arguments.first(), {"forcestart"});
}

void application::setDefaultProxy()
{
    m_services.setProxy(QNetworkProxy::applicationProxy());
}

void application::setProxy(const QString& host, ushort port, const QString& login, const QString& password)
{
    m_services.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, host, port, login, password));
}

void application::navigateTo(const QString& moduleObjectName, const QJsonObject& initData)
{
    QMetaObject::invokeMethod(
        this, [this, moduleObjectName, initData] { Q_EMIT moduleNavigationRequested(moduleObjectName, initData); },
        Qt::QueuedConnection);
}

void application::navigateTo(const QString& moduleObjectName)
{
    navigateTo(moduleObjectName, QJsonObject());
}

void application::raiseAndActivate()
{
    if (!m_rootWindow)
        return;
    // Setting and clearing stay-on-top lifts the window above other
    // applications' windows, which raise() alone may not.
    m_rootWindow->setFlag(Qt::WindowStaysOnTopHint, true);
    m_rootWindow->setFlag(Qt::WindowStaysOnTopHint, false);
    osServices()->activateRootWindow();
}

void application::setClipboardText(const QString& value)
{
    QGuiApplication::clipboard()->setText(value, QClipboard::Clipboard);
}

void application::setStyle(int value)
{
    if (m_style)
        m_style->deleteLater();
    m_currentStyleIndex = value;
    settings()->setLastSelectedStyle(value);
    QQmlComponent component(&m_engine, QUrl::fromLocalFile(styleDocument(value)));
    m_style = component.isReady() ? component.create(m_engine.rootContext()) : nullptr;
    if (!m_style && (value == 0 || value == 1))
        logger::instance()->warning(logger::classModule(this), "style document not loaded", component.errorString());
    Q_EMIT styleChanged();
}

void application::showNotification(QString id, const QString& type, int timeout, const QJsonObject& data)
{
    if (id.isEmpty())
        id = QString::number(nextNotificationId--);
    Q_EMIT requestShowNotification(id, type, timeout, data);
}

void application::removeNotification(const QString& id)
{
    Q_EMIT requestRemoveNotification(id);
}

void application::actOnNotification(int origin, const QString& itemId, int action, const QString& text)
{
    m_notificationRoutes.route(origin, itemId, action, text);
}

} // namespace zuv
