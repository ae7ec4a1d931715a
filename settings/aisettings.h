#pragma once

#include "settings/settingsitem.h"

#include <QStringList>

namespace zuvPref {

// The account's choices for the AI engine: the language-model provider and
// model, the limits of the tool-calling loop and of the history sent, and
// the options of the local Model Context Protocol server. Values are stored
// as they are, without range checks. Every property announces a real change
// through dataChanged.
class aiSettings : public settingsItem
{
    Q_OBJECT
    // Provider whose client the AI engine builds (an int in the file; a
    // number outside the list is kept as it is).
    Q_PROPERTY(LLMProvider llmProvider READ llmProvider WRITE setLlmProvider NOTIFY dataChanged)
    // Model name; empty means the model the platform's provisioning names.
    Q_PROPERTY(QString model READ model WRITE setModel NOTIFY dataChanged)
    // Model Context Protocol server switched on.
    Q_PROPERTY(bool mcpEnabled READ mcpEnabled WRITE setMcpEnabled NOTIFY dataChanged)
    // TCP port of that server.
    Q_PROPERTY(int mcpPort READ mcpPort WRITE setMcpPort NOTIFY dataChanged)
    // Listen on all network interfaces instead of the local host only.
    Q_PROPERTY(bool mcpAllowExternalConnections READ mcpAllowExternalConnections WRITE setMcpAllowExternalConnections NOTIFY dataChanged)
    // Names of the assistant tools offered to outside clients.
    Q_PROPERTY(QStringList mcpEnabledTools READ mcpEnabledTools WRITE setMcpEnabledTools NOTIFY dataChanged)
    // Most tool-result rounds for one prompt.
    Q_PROPERTY(int maxToolContinuations READ maxToolContinuations WRITE setMaxToolContinuations NOTIFY dataChanged)
    // Most conversation entries sent with a prompt.
    Q_PROPERTY(int maxHistoryMessages READ maxHistoryMessages WRITE setMaxHistoryMessages NOTIFY dataChanged)

public:
    enum LLMProvider : int { OpenAI = 0, Claude = 1, Google = 2, Ollama = 3 };
    Q_ENUM(LLMProvider)

    aiSettings() = default;

    LLMProvider llmProvider() const { return m_llmProvider; }
    void setLlmProvider(LLMProvider value);
    QString model() const { return m_model; }
    void setModel(const QString& value);
    bool mcpEnabled() const { return m_mcpEnabled; }
    void setMcpEnabled(bool value);
    int mcpPort() const { return m_mcpPort; }
    void setMcpPort(int value);
    bool mcpAllowExternalConnections() const { return m_mcpAllowExternalConnections; }
    void setMcpAllowExternalConnections(bool value);
    QStringList mcpEnabledTools() const { return m_mcpEnabledTools; }
    void setMcpEnabledTools(const QStringList& value);
    int maxToolContinuations() const { return m_maxToolContinuations; }
    void setMaxToolContinuations(int value);
    int maxHistoryMessages() const { return m_maxHistoryMessages; }
    void setMaxHistoryMessages(int value);

    // Reads the keys present; a stored tool list replaces the whole list.
    bool parseFromJSON(const QJsonObject& object) override;
    // The eight keys; the model and the tool names percent-encoded.
    QJsonObject toJSON() const override;

private:
    LLMProvider m_llmProvider = OpenAI;
    QString m_model;
    bool m_mcpEnabled = false;
    int m_mcpPort = 8765;
    bool m_mcpAllowExternalConnections = false;
    QStringList m_mcpEnabledTools;
    int m_maxToolContinuations = 10;
    int m_maxHistoryMessages = 100;
};

} // namespace zuvPref
