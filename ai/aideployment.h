#pragma once

#include "settings/aisettings.h"

#include <QString>

namespace zuv {

// The deployment values of the language-model services (see
// cmake/Deployment.cmake): each from the environment, else the system
// configuration, else the build's default, as deployment reads them.
//
//   provider   base URL (variable, system key)            default model (variable, system key)
//   OpenAI     ZUV_OPENAI_API_URL, openaiApiUrl            ZUV_OPENAI_MODEL, openaiModel
//   Claude     ZUV_ANTHROPIC_API_URL, anthropicApiUrl      ZUV_ANTHROPIC_MODEL, anthropicModel
//   Google     ZUV_GEMINI_API_URL, geminiApiUrl            ZUV_GEMINI_MODEL, geminiModel
//   Ollama     ZUV_OLLAMA_API_URL, ollamaApiUrl            ZUV_OLLAMA_MODEL, ollamaModel
class aiDeployment
{
public:
    // The provider's API base URL; empty for a provider outside the list.
    static QString apiUrl(zuvPref::aiSettings::LLMProvider provider);
    // The model used with the provider when nothing names one for it; empty
    // for a provider outside the list.
    static QString defaultModel(zuvPref::aiSettings::LLMProvider provider);
};

} // namespace zuv
