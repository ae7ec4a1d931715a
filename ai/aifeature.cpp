#include "ai/aifeature.h"

#include "base/qmlinstance.h"
#include "settings/user.h"

namespace zuv {

namespace {

ai::settingsReader aiSettingsOf(const featureServices& shared)
{
    featureServices::preferencesSource preferences = shared.sharedPreferences;
    return [preferences]() -> const zuvPref::aiSettings* {
        zuvPref::user* account = preferences ? preferences() : nullptr;
        return account ? account->aiSettings() : nullptr;
    };
}

} // namespace

aiFeature::aiFeature(const featureServices& shared, QObject* parent)
    : QObject(parent)
    , m_assistant(aiSettingsOf(shared))
    , m_chatRoom(aiSettingsOf(shared))
{
    m_assistant.setAssistant(true);
}

void aiFeature::setQmlInstance(aiFeature* feature)
{
    qmlInstance<aiFeature>::set(feature);
}

aiFeature* aiFeature::create(QQmlEngine*, QJSEngine*)
{
    return qmlInstance<aiFeature>::get();
}

void aiFeature::provision(const QString& encryptedKey, const QString& model)
{
    m_assistant.setupClient(encryptedKey, model);
    m_chatRoom.setupClient(encryptedKey, model);
}

void aiFeature::setInterfaceLanguage(const QString& name)
{
    m_assistant.setInterfaceLanguage(name);
}

} // namespace zuv
