/*
 * Joins the provisioning with the user's stored keys and sets up both engine instances from them.
 * provision() parks its values in m_waiting and asks the store for one entry per provider;
 * takeStoredKey applies each answer, and the last one triggers setUp. Without a store or an
 * account the set-up runs at once. Keys the user enters go through applyKey too, but reach a
 * client only at the next set-up.
 */
#include "ai/aifeature.h"

#include "backend/permissions.h"
#include "base/qmlinstance.h"
#include "settings/secretstore.h"
#include "settings/user.h"

#include <QMetaEnum>

#include <algorithm>
#include <utility>

namespace zuv {

namespace {

using provider = zuvPref::aiSettings::LLMProvider;

const QString keyPrefix = QStringLiteral("aiProviderKey/");

ai::settingsReader aiSettingsOf(const featureServices& shared)
{
    featureServices::preferencesSource preferences = shared.sharedPreferences;
    // The account is looked up at each call, so a set-up follows the account selected at that
    // time.
    return [preferences]() -> const zuvPref::aiSettings* {
        zuvPref::user* account = preferences ? preferences() : nullptr;
        return account ? account->aiSettings() : nullptr;
    };
}

QMetaEnum providers()
{
    return QMetaEnum::fromType<provider>();
}

} // namespace

aiFeature::aiFeature(const featureServices& shared, messagingContext& messaging, QObject* parent)
    : QObject(parent)
    , m_shared(shared)
    , m_assistant(aiSettingsOf(shared))
    , m_chatRoom(aiSettingsOf(shared))
    , m_panel(m_assistant, m_assistantMessages, messaging)
    , m_room(m_chatRoom, messaging, [this] { return m_shared.acl && m_shared.acl->aiAssistantPermitted(); })
{
    m_assistantMessages.setObjectName(QStringLiteral("assistantMessagesListModel"));
    m_assistant.setAssistant(true);
    if (m_shared.secrets)
        connect(m_shared.secrets, &secretStore::secretRead, this, &aiFeature::takeStoredKey);
}

void aiFeature::setQmlInstance(aiFeature* feature)
{
    qmlInstance<aiFeature>::set(feature);
}

aiFeature* aiFeature::create(QQmlEngine*, QJSEngine*)
{
    return qmlInstance<aiFeature>::get();
}

QList<int> aiFeature::providersWithKey() const
{
    QList<int> list(m_withKey.cbegin(), m_withKey.cend());
    std::sort(list.begin(), list.end());
    return list;
}

void aiFeature::provision(const QString& encryptedKey, const QString& model)
{
    m_waiting = provisioning{encryptedKey, model};
    const QString account = login();
    if (!m_shared.secrets || account.isEmpty()) {
        setUp();
        return;
    }
    // The store answers in the order asked: the set-up follows the last read.
    for (int i = 0; i < providers().keyCount(); ++i) {
        const QString entry = storeKey(account, providers().value(i));
        // Entered before the read is asked for, because takeStoredKey drops answers nobody waits
        // for.
        m_pendingReads.insert(entry);
        m_changedSinceRead.remove(entry);
        m_shared.secrets->read(entry);
    }
}

void aiFeature::setInterfaceLanguage(const QString& name)
{
    m_assistant.setInterfaceLanguage(name);
}

void aiFeature::setProviderKey(int which, const QString& key)
{
    const QString account = login();
    if (account.isEmpty() || !providers().valueToKey(which))
        return;
    const QString entry = storeKey(account, which);
    if (m_shared.secrets) {
        if (key.isEmpty())
            m_shared.secrets->remove(entry);
        else
            m_shared.secrets->write(entry, key);
    }
    // The read under way may return the older key; the mark makes takeStoredKey skip it.
    if (m_pendingReads.contains(entry))
        m_changedSinceRead.insert(entry);
    applyKey(which, key);
}

QString aiFeature::login() const
{
    const zuvPref::user* account = m_shared.sharedPreferences ? m_shared.sharedPreferences() : nullptr;
    return account ? account->login() : QString();
}

QString aiFeature::storeKey(const QString& login, int which)
{
    // Login "u1" with OpenAI gives "aiProviderKey/u1/OpenAI".
    return keyPrefix + login + '/' + QLatin1String(providers().valueToKey(which));
}

void aiFeature::takeStoredKey(const QString& key, const QString& secret)
{
    if (!m_pendingReads.remove(key))
        return;
    const QString account = login();
    for (int i = 0; i < providers().keyCount(); ++i) {
        const int which = providers().value(i);
        // If the account changed meanwhile, no entry matches and the secret is dropped, yet the
        // answer still counts towards the set-up.
        if (key == storeKey(account, which) && !m_changedSinceRead.remove(key))
            applyKey(which, secret);
    }
    if (m_pendingReads.isEmpty())
        setUp();
}

void aiFeature::applyKey(int which, const QString& key)
{
    m_assistant.setProviderKey(provider(which), key);
    m_chatRoom.setProviderKey(provider(which), key);
    const bool had = m_withKey.contains(which);
    if (key.isEmpty())
        m_withKey.remove(which);
    else
        m_withKey.insert(which);
    // Replacing one key by another emits nothing, as the list of providers stays the same.
    if (had != !key.isEmpty())
        Q_EMIT providersWithKeyChanged();
}

void aiFeature::setUp()
{
    if (!m_waiting)
        return;
    // Cleared before use, so each provisioning is used once. No provider is passed on, so the key
    // counts as OpenAI's.
    const provisioning given = *std::exchange(m_waiting, std::nullopt);
    m_assistant.setupClient(given.encryptedKey, given.model);
    m_chatRoom.setupClient(given.encryptedKey, given.model);
}

} // namespace zuv
