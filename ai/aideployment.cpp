#include "ai/aideployment.h"

#include "base/deployment.h"

namespace zuv {

QString aiDeployment::openaiApiUrl()
{
    return deployment::value("ZUV_OPENAI_API_URL", "openaiApiUrl", ZUV_DEFAULT_OPENAI_API_URL);
}

QString aiDeployment::openaiModel()
{
    return deployment::value("ZUV_OPENAI_MODEL", "openaiModel", ZUV_DEFAULT_OPENAI_MODEL);
}

} // namespace zuv
