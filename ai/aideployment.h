#pragma once

#include <QString>

namespace zuv {

// The deployment values of the language-model services (see
// cmake/Deployment.cmake): each from the environment, else the system
// configuration, else the build's default, as deployment reads them.
class aiDeployment
{
public:
    // OpenAI's API base URL, ending in its version path (ZUV_OPENAI_API_URL, "openaiApiUrl").
    static QString openaiApiUrl();
    // The model used with OpenAI when nothing names one for it (ZUV_OPENAI_MODEL, "openaiModel").
    static QString openaiModel();
};

} // namespace zuv
