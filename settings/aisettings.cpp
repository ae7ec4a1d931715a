/*
 * Keeps the AI engine's options in memory and converts them to and from one JSON object. Each
 * setter changes one member and emits dataChanged only when assignIfChanged reports a change,
 * while a load writes the members directly and emits once at the end. Loading and saving share the
 * key constants, so both sides use the same names.
 */
#include "settings/aisettings.h"

#include "settings/sectionjson.h"

namespace zuvPref {

namespace {

// These names are part of the stored format: after a rename, values saved under the former name
// are no longer read.
const QString llmProviderKey = QStringLiteral("llmProvider");
const QString modelKey = QStringLiteral("model");
const QString mcpEnabledKey = QStringLiteral("mcpEnabled");
const QString mcpPortKey = QStringLiteral("mcpPort");
const QString mcpExternalKey = QStringLiteral("mcpAllowExternalConnections");
const QString mcpToolsKey = QStringLiteral("mcpEnabledTools");
const QString continuationsKey = QStringLiteral("maxToolContinuations");
const QString historyKey = QStringLiteral("maxHistoryMessages");

} // namespace

void aiSettings::setLlmProvider(LLMProvider value)
{
    if (assignIfChanged(m_llmProvider, value))
        Q_EMIT dataChanged();
}

void aiSettings::setModel(const QString& value)
{
    if (assignIfChanged(m_model, value))
        Q_EMIT dataChanged();
}

void aiSettings::setMcpEnabled(bool value)
{
    if (assignIfChanged(m_mcpEnabled, value))
        Q_EMIT dataChanged();
}

void aiSettings::setMcpPort(int value)
{
    if (assignIfChanged(m_mcpPort, value))
        Q_EMIT dataChanged();
}

void aiSettings::setMcpAllowExternalConnections(bool value)
{
    if (assignIfChanged(m_mcpAllowExternalConnections, value))
        Q_EMIT dataChanged();
}

void aiSettings::setMcpEnabledTools(const QStringList& value)
{
    if (assignIfChanged(m_mcpEnabledTools, value))
        Q_EMIT dataChanged();
}

void aiSettings::setMaxToolContinuations(int value)
{
    if (assignIfChanged(m_maxToolContinuations, value))
        Q_EMIT dataChanged();
}

void aiSettings::setMaxHistoryMessages(int value)
{
    if (assignIfChanged(m_maxHistoryMessages, value))
        Q_EMIT dataChanged();
}

bool aiSettings::parseFromJSON(const QJsonObject& object)
{
    // The enum goes through an int that starts at the current provider. The cast back has no range
    // check: a stored 7 is kept, and toJSON writes 7 again.
    int provider = m_llmProvider;
    sectionJson::readInt(object, llmProviderKey, provider);
    m_llmProvider = LLMProvider(provider);
    sectionJson::readText(object, modelKey, m_model);
    sectionJson::readBool(object, mcpEnabledKey, m_mcpEnabled);
    sectionJson::readInt(object, mcpPortKey, m_mcpPort);
    sectionJson::readBool(object, mcpExternalKey, m_mcpAllowExternalConnections);
    sectionJson::readTexts(object, mcpToolsKey, m_mcpEnabledTools);
    sectionJson::readInt(object, continuationsKey, m_maxToolContinuations);
    sectionJson::readInt(object, historyKey, m_maxHistoryMessages);
    // Emitted even when no key was present or no value differed.
    Q_EMIT dataChanged();
    return true;
}

QJsonObject aiSettings::toJSON() const
{
    // The provider is stored by number, Claude as 1, so renumbering the enumerators would change
    // the meaning of saved settings.
    return {
        {llmProviderKey, int(m_llmProvider)},
        {modelKey, encoded(m_model)},
        {mcpEnabledKey, m_mcpEnabled},
        {mcpPortKey, m_mcpPort},
        {mcpExternalKey, m_mcpAllowExternalConnections},
        {mcpToolsKey, sectionJson::encodedTexts(m_mcpEnabledTools)},
        {continuationsKey, m_maxToolContinuations},
        {historyKey, m_maxHistoryMessages},
    };
}

} // namespace zuvPref
