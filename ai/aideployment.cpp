/*
 * Looks up the base URL and default model of a language-model provider. valuesOf picks the
 * provider's row of names and build defaults, and the two public methods pass the URL half or the
 * model half of it to deployment::value. Nothing is cached here: each call asks deployment again.
 */
#include "ai/aideployment.h"

#include "base/deployment.h"

namespace zuv {

namespace {

// The rows below are filled by position and all members have the same type, so reordering them
// would compile and silently swap values.
struct providerValues
{
    const char* urlVariable;
    const char* urlKey;
    const char* urlDefault;
    const char* modelVariable;
    const char* modelKey;
    const char* modelDefault;
};

const providerValues* valuesOf(zuvPref::aiSettings::LLMProvider provider)
{
    static const providerValues openai{"ZUV_OPENAI_API_URL", "openaiApiUrl", ZUV_DEFAULT_OPENAI_API_URL,
                                       "ZUV_OPENAI_MODEL", "openaiModel", ZUV_DEFAULT_OPENAI_MODEL};
    static const providerValues anthropic{"ZUV_ANTHROPIC_API_URL", "anthropicApiUrl", ZUV_DEFAULT_ANTHROPIC_API_URL,
                                          "ZUV_ANTHROPIC_MODEL", "anthropicModel", ZUV_DEFAULT_ANTHROPIC_MODEL};
    static const providerValues gemini{"ZUV_GEMINI_API_URL", "geminiApiUrl", ZUV_DEFAULT_GEMINI_API_URL,
                                       "ZUV_GEMINI_MODEL", "geminiModel", ZUV_DEFAULT_GEMINI_MODEL};
    static const providerValues ollama{"ZUV_OLLAMA_API_URL", "ollamaApiUrl", ZUV_DEFAULT_OLLAMA_API_URL,
                                       "ZUV_OLLAMA_MODEL", "ollamaModel", ZUV_DEFAULT_OLLAMA_MODEL};
    // The rows are static, so the returned pointer stays valid. A value outside the four cases
    // reaches the null below, which both callers turn into an empty string.
    switch (provider) {
    case zuvPref::aiSettings::OpenAI:
        return &openai;
    case zuvPref::aiSettings::Claude:
        return &anthropic;
    case zuvPref::aiSettings::Google:
        return &gemini;
    case zuvPref::aiSettings::Ollama:
        return &ollama;
    }
    return nullptr;
}

} // namespace

QString aiDeployment::apiUrl(zuvPref::aiSettings::LLMProvider provider)
{
    const providerValues* values = valuesOf(provider);
    return values ? deployment::value(values->urlVariable, values->urlKey, values->urlDefault) : QString();
}

QString aiDeployment::defaultModel(zuvPref::aiSettings::LLMProvider provider)
{
    const providerValues* values = valuesOf(provider);
    return values ? deployment::value(values->modelVariable, values->modelKey, values->modelDefault) : QString();
}

} // namespace zuv
