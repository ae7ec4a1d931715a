#pragma once

#include "base/commandline.h"
#include "base/deployment.h"
#include "base/moduleroutes.h"
#include "base/qtsingleapplication.h"
#include "app/models.h"
#include "app/modules.h"
#include "backend/notificationroutes.h"
#include "backend/services.h"
#include "platform/hidapibusylight.h"
#include "sip/busylight.h"
#include "sip/headsetsmanager.h"
#include "sip/sip.h"
#include "sip/wavplayer.h"

#include <QJsonObject>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QTranslator>
#include <QWindow>

#include <memory>

namespace zuv {

class shellEntry;

// The one application object. It owns the services of the run and the QML
// engine, loads the QML interface in start(), and carries the interface
// state that QML shares. Views reach that state, the window and the
// session's services through ZUVShell (shellEntry), its typed face.
//
// The QML engine is made after the services, the model hub and the managers,
// and destroyed before them, so that the scene never outlives what it binds to.
class application : public QtSingleApplication
{
    Q_OBJECT

public:
    // appId names the instance for the single-instance guard.
    application(const QString& appId, int& argc, char** argv);
    ~application() override;

    // Sets up the engine's context, loads the style and main.qml.
    void start();
    // Makes an engine able to load the interface's documents: the
    // root-context properties, the import paths and the badge pictures. The
    // program's QML types come from its modules (zuv.components, ...).
    // start() does it for the program's engine; the test gallery for its own.
    void prepareEngine(QQmlEngine& engine);
    // Takes the draw mode the entry settled on; a changed one is remembered.
    void setDrawMode(const QString& mode);
    // The program's arguments become pending actions, or go to the running
    // instance; an exit code when the process must end at once.
    std::optional<int> processCommandLine();

    QQmlApplicationEngine& engine() { return m_engine; }
    zuv::services* services() { return &m_services; }
    zuv::connectionManager* connectionManager() { return m_services.connectionManager(); }
    zuv::saml* saml() { return m_services.saml(); }
    zuv::restAPIManager* restAPIManager() { return m_services.restAPIManager(); }
    zuv::websocket* websocket() { return m_services.websocket(); }
    zuv::permissions* permissions() { return m_services.permissions(); }
    zuv::settings* settings() { return m_services.settings(); }
    zuv::osServices* osServices() { return m_services.osServices(); }
    zuv::sip* sip() { return &m_sip; }
    zuv::headsetsManager* headsetsManager() { return &m_headsetsManager; }
    zuv::models* models() { return &m_models; }
    zuv::modules* modules() { return &m_modules; }
    // Which feature each notification origin's actions reach.
    zuv::notificationRoutes& notificationRoutes() { return m_notificationRoutes; }
    zuv::moduleRoutes* moduleRoutes() { return &m_moduleRoutes; }
    zuv::auth* auth() { return m_modules.auth(); }
    // The views' typed entry to the window and the session (ZUVShell).
    zuv::shellEntry* shell() { return m_shell.get(); }
    QWindow* rootWindow() const { return m_rootWindow; }

    QObject* style() const { return m_style; }
    QString serverHost() const;
    bool isWindowActive() const { return m_isWindowActive; }
    void setIsWindowActive(bool value);
    int currentStyleIndex() const { return m_currentStyleIndex; }
    QString currentModuleObjectName() const { return m_currentModuleObjectName; }
    void setCurrentModuleObjectName(const QString& value);
    QString currentSubmoduleObjectName() const { return m_currentSubmoduleObjectName; }
    void setCurrentSubmoduleObjectName(const QString& value);
    QString currentMainSwitcherTab() const { return m_currentMainSwitcherTab; }
    void setCurrentMainSwitcherTab(const QString& value);

    // A property of a category object of the style; invalid when the style,
    // the category or the property is missing.
    QVariant styleProperty(const char* category, const char* propertyName) const;

public Q_SLOTS:
    // Switches automatic sign-in off and restarts.
    void logout();
    // Starts a new process and ends this one, after the settings are saved
    // (or removed, with the cache, when removeSettings is set).
    void restart(bool removeSettings);
    void restart();
    // The proxy of the REST layer and the event channel.
    void setDefaultProxy();
    void setProxy(const QString& host, ushort port, const QString& login, const QString& password);
    // Asks QML to show a module; emitted after control returns to the event
    // loop, in call order.
    void navigateTo(const QString& moduleObjectName, const QJsonObject& initData);
    void navigateTo(const QString& moduleObjectName);
    // Brings the main window in front of other applications' windows.
    void raiseAndActivate();
    void setClipboardText(const QString& value);
    // 0 light, 1 dark; any other value leaves no style object.
    void setStyle(int value);
    // An empty id gets the next of a process-wide decreasing counter ("-1", "-2", ...).
    void showNotification(QString id, const QString& type, int timeout, const QJsonObject& data);
    void removeNotification(const QString& id);
    // The user's action on a notification's card, for the feature that
    // raised it (values of NotificationOrigin and NotificationAction).
    void actOnNotification(int origin, const QString& itemId, int action, const QString& text);
    // A tel:, callto: or sip: link becomes a pending call.
    void calltoProtocolHandler(const QUrl& url);
    // A step of the start-up for its trace (views that load late report theirs).
    void markStartup(const QString& step);

Q_SIGNALS:
    void moduleNavigationRequested(const QString& moduleObjectName, const QJsonObject& initData);
    void currentModuleObjectNameChanged();
    void currentSubmoduleObjectNameChanged();
    void currentMainSwitcherTabChanged();
    void isWindowActiveChanged();
    void styleChanged();
    void requestShowNotification(const QString& id, const QString& type, int timeout, const QJsonObject& data);
    void requestRemoveNotification(const QString& id);

private:
    void startNewProcess();
    void dropFileSelector();
    void loadMainDocument();
    // Starts the headset bridges and the update checks once the main window
    // shows its first frame (the softphone engine starts with the sign-in,
    // see modules).
    void afterFirstFrame();
    void startDeferred();
    // Trace marks for what ends on signals: the engine's start, the credential store.
    void traceStartup();
    // The interface language: chosen, loaded and installed before any document.
    void loadTranslations();
    // The calls manager's part of the main window: notifications,
    // activation, and the call details it asks to show.
    void wireCalls();
    // Each feature's handler of the notifications it raises.
    void routeNotifications();
    // One error record per failure the engine reports.
    void logSipError(SipError::Enum code, int status, const QString& title, const QString& reason,
                     const QString& data);

    zuv::services m_services;
    // The call-progress tones of the softphone; the engine's worker shares
    // it, and it goes after the engine, on this thread.
    std::shared_ptr<zuv::wavPlayer> m_tones = std::make_shared<zuv::wavPlayer>();
    zuv::sip m_sip;
    // Before the managers, which fill its lists from their constructors on.
    zuv::models m_models;
    zuv::modules m_modules{m_services, m_models, m_sip};
    zuv::headsetsManager m_headsetsManager{m_services.settings(),
                                           m_services.connectionManager(),
                                           m_modules.auth(),
                                           &m_sip,
                                           m_modules.callSelection(),
                                           m_modules.callsFeature()->calls(),
                                           deployment::bridgeDir()};
    zuv::commandLine m_commandLine{*this, *m_models.pendingCmdlActions()};
    zuv::moduleRoutes m_moduleRoutes;
    zuv::notificationRoutes m_notificationRoutes;
    // The views' entry; it goes after the engine.
    std::unique_ptr<zuv::shellEntry> m_shell;
    QQmlApplicationEngine m_engine;
    QTranslator m_translator;
    // The lamps on the desk; not exposed to QML.
    zuv::busylight m_busylight{std::make_unique<hidapiBusylight>()};

    QString m_currentModuleObjectName;
    QString m_currentSubmoduleObjectName;
    QString m_currentMainSwitcherTab;
    QPointer<QObject> m_style;
    int m_currentStyleIndex = 0;
    QPointer<QWindow> m_rootWindow;
    bool m_isWindowActive = true;
    bool m_restartRequested = false;
    bool m_newProcessStarted = false;
    bool m_deferredStarted = false;
};

} // namespace zuv
