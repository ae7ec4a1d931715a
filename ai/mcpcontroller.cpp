/*
 * Turns the selected account's AI settings into the state of the MCP server it owns. The setters
 * write to the settings record; the record's change signal then leads to apply(), which starts,
 * moves or stops the server. The token comes on a separate path, read from the store or freshly
 * made, and goes through setToken(), which calls apply() again. The server therefore opens once
 * the settings ask for it and a token is there, whichever comes last.
 */
#include "ai/mcpcontroller.h"

#include "base/qmlinstance.h"
#include "settings/aisettings.h"
#include "settings/secretstore.h"
#include "settings/settings.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

namespace zuv {

namespace {

// The credential-store entry of the token; one per installation.
const QString tokenKey = QStringLiteral("mcp/token");
constexpr int tokenBytes = 32;

QString newToken()
{
    QByteArray bytes(tokenBytes, Qt::Uninitialized);
    // fillRange counts 32-bit words, here 32 / 4 = 8. tokenBytes must stay a multiple of 4, or the
    // last bytes would keep uninitialized memory.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), tokenBytes / 4);
    // 32 bytes become 43 characters that need no escaping in a header or a URL.
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

bool validPort(int port)
{
    return port > 0 && port <= 65535;
}

} // namespace

mcpController::mcpController(zuv::settings* settings, zuv::secretStore* store, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_store(store)
{
    if (m_settings)
        connect(m_settings, &settings::selectedUserSharedChanged, this, &mcpController::followSelectedRecord);
    if (m_store)
        connect(m_store, &secretStore::secretRead, this, &mcpController::takeStoredToken);
    // Comes after the connections, because apply() may ask the store for the token and the answer
    // needs its slot.
    followSelectedRecord();
}

void mcpController::loadToken()
{
    if (!m_token.isEmpty() || m_tokenAsked)
        return;
    // apply() comes here on each settings change while the server is switched on; the flag keeps
    // it from asking again while the first answer is outstanding.
    m_tokenAsked = true;
    if (m_store)
        m_store->read(tokenKey);
    else
        setToken(newToken());
}

void mcpController::setQmlInstance(mcpController* controller)
{
    qmlInstance<mcpController>::set(controller);
}

mcpController* mcpController::create(QQmlEngine*, QJSEngine*)
{
    return qmlInstance<mcpController>::get();
}

void mcpController::registerTool(llmTool* tool)
{
    m_server.registerTool(tool);
    Q_EMIT toolsChanged();
    // A tool starts out enabled, so the list from the settings has to be handed to the server
    // again.
    apply();
}

zuvPref::aiSettings* mcpController::section() const
{
    zuvPref::user* record = m_settings ? m_settings->selectedSharedRecord() : nullptr;
    return record ? record->aiSettings() : nullptr;
}

void mcpController::followSelectedRecord()
{
    // Without this, changes to the record selected before would still reach apply().
    disconnect(m_sectionWatch);
    if (zuvPref::aiSettings* ai = section()) {
        m_sectionWatch = connect(ai, &zuvPref::aiSettings::dataChanged, this, [this] {
            Q_EMIT settingsChanged();
            apply();
        });
    }
    Q_EMIT settingsChanged();
    apply();
}

bool mcpController::enabled() const
{
    return section() && section()->mcpEnabled();
}

void mcpController::setEnabled(bool value)
{
    if (zuvPref::aiSettings* ai = section())
        ai->setMcpEnabled(value);
}

int mcpController::port() const
{
    // With no record selected, a freshly built aiSettings supplies the default port.
    return section() ? section()->mcpPort() : zuvPref::aiSettings().mcpPort();
}

void mcpController::setPort(int value)
{
    if (zuvPref::aiSettings* ai = section())
        ai->setMcpPort(value);
}

bool mcpController::allowExternalConnections() const
{
    return section() && section()->mcpAllowExternalConnections();
}

void mcpController::setAllowExternalConnections(bool value)
{
    if (zuvPref::aiSettings* ai = section())
        ai->setMcpAllowExternalConnections(value);
}

QStringList mcpController::offeredTools() const
{
    const QStringList chosen = section() ? section()->mcpEnabledTools() : QStringList();
    if (chosen.isEmpty())
        return toolNames();
    QStringList offered;
    // Walking toolNames() keeps the server's order and leaves out stored names that no registered
    // tool has.
    for (const QString& name : toolNames()) {
        if (chosen.contains(name))
            offered.append(name);
    }
    return offered;
}

QVariantMap mcpController::offeredByName() const
{
    const QStringList offered = offeredTools();
    QVariantMap byName;
    for (const QString& name : toolNames())
        byName.insert(name, offered.contains(name));
    return byName;
}

void mcpController::setToolOffered(const QString& name, bool offered)
{
    zuvPref::aiSettings* ai = section();
    if (!ai || !toolNames().contains(name))
        return;
    // Starts from the tools in effect, not the stored list, which may be empty and then means all
    // of them.
    QStringList chosen = offeredTools();
    if (offered && !chosen.contains(name))
        chosen.append(name);
    else if (!offered)
        chosen.removeAll(name);
    // An empty list would offer every tool again.
    if (chosen.isEmpty())
        return;
    // With tools a, b and c and nothing stored, switching b off stores a and c. Switching it on
    // again makes three of three, stored as the empty list, which also covers tools registered
    // later.
    ai->setMcpEnabledTools(chosen.size() == toolNames().size() ? QStringList() : chosen);
}

QString mcpController::address() const
{
    // While the server listens, the port it really bound counts; otherwise the one in the
    // settings.
    return QStringLiteral("http://127.0.0.1:%1/mcp").arg(listening() ? m_server.port() : port());
}

QString mcpController::clientConfig() const
{
    const QJsonObject server{{QStringLiteral("type"), QStringLiteral("http")},
                             {QStringLiteral("url"), address()},
                             {QStringLiteral("headers"),
                              QJsonObject{{QStringLiteral("Authorization"), QStringLiteral("Bearer ") + m_token}}}};
    const QJsonObject config{{QStringLiteral("mcpServers"), QJsonObject{{QStringLiteral("zuv"), server}}}};
    return QString::fromUtf8(QJsonDocument(config).toJson(QJsonDocument::Indented));
}

void mcpController::copyClientConfig() const
{
    // The clipboard needs a GUI application; under a plain QCoreApplication the cast gives null
    // and nothing is copied.
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        gui->clipboard()->setText(clientConfig());
}

void mcpController::renewToken()
{
    const QString token = newToken();
    if (m_store)
        m_store->write(tokenKey, token);
    setToken(token);
}

void mcpController::takeStoredToken(const QString& key, const QString& secret)
{
    // Answers for other entries are passed over, and so is one that arrives after renewToken(),
    // which would bring the old token back.
    if (key != tokenKey || !m_token.isEmpty())
        return;
    // An empty secret counts as nothing stored yet, so a token is made and written.
    if (secret.isEmpty()) {
        renewToken();
        return;
    }
    setToken(secret);
}

void mcpController::setToken(const QString& token)
{
    m_token = token;
    // The server gets the token before apply() can start it, since it refuses calls while its own
    // token is empty.
    m_server.setToken(token);
    Q_EMIT tokenChanged();
    Q_EMIT clientConfigChanged();
    apply();
}

void mcpController::apply()
{
    // The state before any change; the signals at the end go out only when something differs from
    // it.
    const bool wasListening = listening();
    const quint16 wasPort = m_server.port();
    const QString wasError = m_error;
    zuvPref::aiSettings* ai = section();
    m_server.setEnabledTools(ai ? ai->mcpEnabledTools() : QStringList());
    // Without a token nothing could pass: the server waits for it.
    if (ai && ai->mcpEnabled())
        loadToken();
    // loadToken() may already have come back into apply() through setToken(). start() then finds
    // the server listening as asked and leaves it alone.
    if (!ai || !ai->mcpEnabled() || m_token.isEmpty()) {
        m_server.stop();
        m_error.clear();
    } else if (!validPort(ai->mcpPort())) {
        // Caught before the cast to quint16, which would turn 70000 into 4464.
        m_server.stop();
        m_error = tr("Port %1 is not a valid port").arg(ai->mcpPort());
    } else if (m_server.start(quint16(ai->mcpPort()), ai->mcpAllowExternalConnections())) {
        m_error.clear();
    } else {
        // start() closes the earlier listener before it tries the new port, so after a failure
        // nothing listens.
        m_error = tr("Port %1 is in use or cannot be opened: %2").arg(ai->mcpPort()).arg(m_server.lastError());
    }
    if (wasListening != listening() || wasPort != m_server.port() || wasError != m_error) {
        Q_EMIT stateChanged();
        Q_EMIT clientConfigChanged();
    }
}

} // namespace zuv
