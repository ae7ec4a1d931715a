#pragma once

#include "app/application.h"
#include "app/startchain.h"
#include "backend/auth.h"
#include "backend/connectionmanager.h"
#include "backend/proxy.h"
#include "backend/restapimanager.h"
#include "backend/saml.h"
#include "base/moduleroutes.h"
#include "platform/osservices.h"
#include "sip/headsetsmanager.h"
#include "sip/sip.h"

#include <QJsonObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace zuv {

// What the views share of the main window and the session: navigation and
// the names of the module on screen, the style, the window's activation and
// clipboard, restarting and signing out, the notification cards, and the
// session's services (connection, SAML, sign-in, proxy, start chain, the
// softphone and headsets). QML reaches it as the singleton ZUVShell of the
// module zuv.shell:
//
//     import zuv.shell
//     onClicked: ZUVShell.navigateTo("preferences")
//
// A typed face of the application object, which keeps the state: views get
// exactly these members, and the application's other parts stay out of QML.
// The singleton is the instance the application hands to setQmlInstance();
// each engine gets that one instance and never owns it.
class shellEntry : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(ZUVShell)
    QML_SINGLETON
    // Object name of the module shown in the main area (written by QML).
    Q_PROPERTY(QString currentModuleObjectName READ currentModuleObjectName WRITE setCurrentModuleObjectName NOTIFY currentModuleObjectNameChanged)
    // Sub-page or tab shown inside that module (written by QML).
    Q_PROPERTY(QString currentSubmoduleObjectName READ currentSubmoduleObjectName WRITE setCurrentSubmoduleObjectName NOTIFY currentSubmoduleObjectNameChanged)
    // Selected tab of the main list switcher (written by QML).
    Q_PROPERTY(QString currentMainSwitcherTab READ currentMainSwitcherTab WRITE setCurrentMainSwitcherTab NOTIFY currentMainSwitcherTabChanged)
    // Whether the main window is active and visible (written by QML).
    Q_PROPERTY(bool isWindowActive READ isWindowActive WRITE setIsWindowActive NOTIFY isWindowActiveChanged)
    // Which view each module name opens, and where closing one leads.
    Q_PROPERTY(zuv::moduleRoutes* moduleRoutes READ moduleRoutes CONSTANT)
    // The current style document's object; null when none could be made.
    Q_PROPERTY(QObject* style READ style NOTIFY styleChanged)
    // 0 light, 1 dark.
    Q_PROPERTY(int currentStyleIndex READ currentStyleIndex NOTIFY styleChanged)
    // The API base URL; views build avatar and icon addresses from it.
    Q_PROPERTY(QString serverHost READ serverHost CONSTANT)
    // Suspend and resume, the session's start-up entry, the window's activation.
    Q_PROPERTY(zuv::osServices* osServices READ osServices CONSTANT)
    Q_PROPERTY(zuv::connectionManager* connectionManager READ connectionManager CONSTANT)
    Q_PROPERTY(zuv::saml* saml READ saml CONSTANT)
    Q_PROPERTY(zuv::restAPIManager* restAPIManager READ restAPIManager CONSTANT)
    Q_PROPERTY(zuv::auth* auth READ auth CONSTANT)
    Q_PROPERTY(zuv::proxy* proxy READ proxy CONSTANT)
    // The data loaded after signing in, stage by stage.
    Q_PROPERTY(zuv::startChain* startChain READ startChain CONSTANT)
    // The softphone engine.
    Q_PROPERTY(zuv::sip* sip READ sip CONSTANT)
    Q_PROPERTY(zuv::headsetsManager* headsetsManager READ headsetsManager CONSTANT)

public:
    explicit shellEntry(application& app);

    // The instance every engine's ZUVShell is; null: none. One that goes
    // takes itself out.
    static void setQmlInstance(shellEntry* shell);
    static shellEntry* create(QQmlEngine* engine, QJSEngine* scriptEngine);

    QString currentModuleObjectName() const { return m_app.currentModuleObjectName(); }
    void setCurrentModuleObjectName(const QString& value) { m_app.setCurrentModuleObjectName(value); }
    QString currentSubmoduleObjectName() const { return m_app.currentSubmoduleObjectName(); }
    void setCurrentSubmoduleObjectName(const QString& value) { m_app.setCurrentSubmoduleObjectName(value); }
    QString currentMainSwitcherTab() const { return m_app.currentMainSwitcherTab(); }
    void setCurrentMainSwitcherTab(const QString& value) { m_app.setCurrentMainSwitcherTab(value); }
    bool isWindowActive() const { return m_app.isWindowActive(); }
    void setIsWindowActive(bool value) { m_app.setIsWindowActive(value); }
    zuv::moduleRoutes* moduleRoutes() { return m_app.moduleRoutes(); }
    QObject* style() const { return m_app.style(); }
    int currentStyleIndex() const { return m_app.currentStyleIndex(); }
    QString serverHost() const { return m_app.serverHost(); }
    zuv::osServices* osServices() { return m_app.osServices(); }
    zuv::connectionManager* connectionManager() { return m_app.connectionManager(); }
    zuv::saml* saml() { return m_app.saml(); }
    zuv::restAPIManager* restAPIManager() { return m_app.restAPIManager(); }
    zuv::auth* auth() { return m_app.auth(); }
    zuv::proxy* proxy() { return m_app.modules()->proxy(); }
    zuv::startChain* startChain() { return m_app.modules()->startChain(); }
    zuv::sip* sip() { return m_app.sip(); }
    zuv::headsetsManager* headsetsManager() { return m_app.headsetsManager(); }

    // See the application object for each.
    Q_INVOKABLE void navigateTo(const QString& moduleObjectName, const QJsonObject& initData)
    {
        m_app.navigateTo(moduleObjectName, initData);
    }
    Q_INVOKABLE void navigateTo(const QString& moduleObjectName) { m_app.navigateTo(moduleObjectName); }
    Q_INVOKABLE void setStyle(int value) { m_app.setStyle(value); }
    Q_INVOKABLE void setClipboardText(const QString& value) { m_app.setClipboardText(value); }
    Q_INVOKABLE void raiseAndActivate() { m_app.raiseAndActivate(); }
    Q_INVOKABLE void restart(bool removeSettings) { m_app.restart(removeSettings); }
    Q_INVOKABLE void restart() { m_app.restart(); }
    Q_INVOKABLE void logout() { m_app.logout(); }
    Q_INVOKABLE void markStartup(const QString& step) { m_app.markStartup(step); }
    Q_INVOKABLE void showNotification(const QString& id, const QString& type, int timeout, const QJsonObject& data)
    {
        m_app.showNotification(id, type, timeout, data);
    }
    Q_INVOKABLE void removeNotification(const QString& id) { m_app.removeNotification(id); }
    Q_INVOKABLE void actOnNotification(int origin, const QString& itemId, int action, const QString& text)
    {
        m_app.actOnNotification(origin, itemId, action, text);
    }

Q_SIGNALS:
    void currentModuleObjectNameChanged();
    void currentSubmoduleObjectNameChanged();
    void currentMainSwitcherTabChanged();
    void isWindowActiveChanged();
    void styleChanged();
    void moduleNavigationRequested(const QString& moduleObjectName, const QJsonObject& initData);
    void requestShowNotification(const QString& id, const QString& type, int timeout, const QJsonObject& data);
    void requestRemoveNotification(const QString& id);

private:
    application& m_app;
};

} // namespace zuv
