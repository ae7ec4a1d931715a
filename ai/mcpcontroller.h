#pragma once

#include "ai/mcpserver.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace zuvPref {
class aiSettings;
}

namespace zuv {

class secretStore;
class settings;

// Runs the context-protocol server as the selected account's AI settings
// say (switched on, port, every interface or the local host only, the
// tools offered) and keeps its bearer token: random per installation, kept
// in the credential store, renewable. QML reaches it as the singleton
// ZUVMcp of the module zuv.ai, which the AI preferences show and edit.
class mcpController : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(ZUVMcp)
    QML_SINGLETON
    // The server switched on (mcpEnabled).
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY settingsChanged)
    // The port it listens on (mcpPort).
    Q_PROPERTY(int port READ port WRITE setPort NOTIFY settingsChanged)
    // Every interface rather than the local host only (mcpAllowExternalConnections).
    Q_PROPERTY(bool allowExternalConnections READ allowExternalConnections WRITE setAllowExternalConnections
                   NOTIFY settingsChanged)
    // The names of the tools outside clients are offered (all when mcpEnabledTools is empty).
    Q_PROPERTY(QStringList offeredTools READ offeredTools NOTIFY settingsChanged)
    // Whether each tool is offered, by name.
    Q_PROPERTY(QVariantMap offeredByName READ offeredByName NOTIFY settingsChanged)
    // Every tool the server has, in its order.
    Q_PROPERTY(QStringList toolNames READ toolNames NOTIFY toolsChanged)
    // Whether the server listens now.
    Q_PROPERTY(bool listening READ listening NOTIFY stateChanged)
    // Why it does not listen although switched on (a port in use); empty otherwise.
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)
    // The address clients post to.
    Q_PROPERTY(QString address READ address NOTIFY stateChanged)
    // The bearer token clients send; empty until read from the credential
    // store (loadToken, or the server switched on).
    Q_PROPERTY(QString token READ token NOTIFY tokenChanged)
    // A client configuration with the address and the token.
    Q_PROPERTY(QString clientConfig READ clientConfig NOTIFY clientConfigChanged)

public:
    // store: where the token is kept; null keeps it for this run only.
    mcpController(zuv::settings* settings, zuv::secretStore* store, QObject* parent = nullptr);

    // The instance every engine's ZUVMcp is; null: none.
    static void setQmlInstance(mcpController* controller);
    static mcpController* create(QQmlEngine* engine, QJSEngine* scriptEngine);

    zuv::mcpServer* server() { return &m_server; }
    // Offers the tool (the server adopts it) and applies the settings to it.
    void registerTool(zuv::llmTool* tool);

    bool enabled() const;
    void setEnabled(bool value);
    int port() const;
    void setPort(int value);
    bool allowExternalConnections() const;
    void setAllowExternalConnections(bool value);
    QStringList offeredTools() const;
    QVariantMap offeredByName() const;
    QStringList toolNames() const { return m_server.toolNames(); }
    bool listening() const { return m_server.isListening(); }
    QString error() const { return m_error; }
    QString address() const;
    QString token() const { return m_token; }
    QString clientConfig() const;

    // Offers the tool or stops offering it; the last tool offered stays
    // (switch the server off to offer none).
    Q_INVOKABLE void setToolOffered(const QString& name, bool offered);
    // Reads the token from the credential store once, making one at its
    // first use; the server switched on and the AI preferences ask for it,
    // so a start without them touches no store.
    Q_INVOKABLE void loadToken();
    // A new token: clients with the old one are refused from now on.
    Q_INVOKABLE void renewToken();
    // Puts the client configuration on the clipboard.
    Q_INVOKABLE void copyClientConfig() const;

Q_SIGNALS:
    void settingsChanged();
    void toolsChanged();
    void stateChanged();
    void tokenChanged();
    void clientConfigChanged();

private:
    zuvPref::aiSettings* section() const;
    void followSelectedRecord();
    void takeStoredToken(const QString& key, const QString& secret);
    void setToken(const QString& token);
    // Starts, moves or stops the server as the settings say.
    void apply();

    QPointer<zuv::settings> m_settings;
    QPointer<zuv::secretStore> m_store;
    QMetaObject::Connection m_sectionWatch;
    mcpServer m_server;
    QString m_token;
    bool m_tokenAsked = false;
    QString m_error;
};

} // namespace zuv
