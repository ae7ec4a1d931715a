/*
 * Stores the services handed in and asks their preference sources anew on each call, answering
 * null where a source was not set.
 */
#include "backend/featurecontext.h"

#include <utility>

namespace zuv {

featureContext::featureContext(featureServices shared)
    : m_services(std::move(shared))
{
}

zuvPref::user* featureContext::sharedPreferences() const
{
    return m_services.sharedPreferences ? m_services.sharedPreferences() : nullptr;
}

zuvPref::user* featureContext::localPreferences() const
{
    return m_services.localPreferences ? m_services.localPreferences() : nullptr;
}

} // namespace zuv
