#pragma once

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

class application;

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

    QString currentModuleObjectName() const;
    void setCurrentModuleObjectName(const QString& value);
    QString currentSubmoduleObjectName() const;
    void setCurrentSubmoduleObjectName(const QString& value);
    QString currentMainSwitcherTab() const;
    void setCurrentMainSwitcherTab(const QString& value);
    bool isWindowActive() const;
    void setIsWindowActive(bool value);
    zuv::moduleRoutes* moduleRoutes();
    QObject* style() const;
    int currentStyleIndex() const;
    QString serverHost() const;
    zuv::osServices* osServices();
    zuv::connectionManager* connectionManager();
    zuv::saml* saml();
    zuv::restAPIManager* restAPIManager();
    zuv::auth* auth();
    zuv::proxy* proxy();
    zuv::startChain* startChain();
    zuv::sip* sip();
    zuv::headsetsManager* headsetsManager();

    // See the application object for each.
    Q_INVOKABLE void navigateTo(const QString& moduleObjectName, const QJsonObject& initData);
    Q_INVOKABLE void navigateTo(const QString& moduleObjectName);
    Q_INVOKABLE void setStyle(int value);
    Q_INVOKABLE void setClipboardText(const QString& value);
    Q_INVOKABLE void raiseAndActivate();
    Q_INVOKABLE void restart(bool removeSettings);
    Q_INVOKABLE void restart();
    Q_INVOKABLE void logout();
    Q_INVOKABLE void markStartup(const QString& step);
    Q_INVOKABLE void showNotification(const QString& id, const QString& type, int timeout, const QJsonObject& data);
    Q_INVOKABLE void removeNotification(const QString& id);
    Q_INVOKABLE void actOnNotification(int origin, const QString& itemId, int action, const QString& text);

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
