#pragma once

#include "ai/ai.h"
#include "ai/airoom.h"
#include "ai/assistant.h"
#include "base/list.h"
#include "messaging/messagingcontext.h"
#include "backend/featureservices.h"

#include <QList>
#include <QSet>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QJSEngine;
class QQmlEngine;

namespace zuv {

// The AI feature: the assistant instance of the engine (system prompt and
// the assistant's tools) and the chat-room instance (neither), both built
// from the shared services and reading the selected account's AI settings,
// and the keys the user gives for providers the platform did not provision,
// kept per account in the credential store and read back at each set-up.
// QML reaches it as the singleton ZUVAI of the module zuv.ai:
//
//     import zuv.ai
//     onAccepted: pending = ZUVAI.assistant.prompt(text)
//
// The singleton is the instance the composition root hands to
// setQmlInstance(); each engine gets that one instance and never owns it.
class aiFeature : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(ZUVAI)
    QML_SINGLETON
    // Answers the assistant panel.
    Q_PROPERTY(zuv::ai* assistant READ assistant CONSTANT)
    // The floating panel: its conversation, chips and confirmations.
    Q_PROPERTY(zuv::assistant* panel READ panel CONSTANT)
    // The panel's conversation (chatMessage items), oldest first.
    Q_PROPERTY(zuv::list* assistantMessages READ assistantMessages CONSTANT)
    // Answers the AI chat room.
    Q_PROPERTY(zuv::ai* chatRoom READ chatRoom CONSTANT)
    // The pinned AI room of the chat module.
    Q_PROPERTY(zuv::aiRoom* room READ room CONSTANT)
    // The providers (zuvPref::aiSettings::LLMProvider) the user has given a
    // key for, in ascending order; never the keys themselves.
    Q_PROPERTY(QList<int> providersWithKey READ providersWithKey NOTIFY providersWithKeyChanged)

public:
    // The messaging context must outlive the feature: the panel's and the
    // room's messages are its messages.
    explicit aiFeature(const featureServices& shared, zuv::messagingContext& messaging = zuv::messagingContext::none(),
                       QObject* parent = nullptr);

    // The instance every engine's ZUVAI is; null: none.
    static void setQmlInstance(aiFeature* feature);
    static aiFeature* create(QQmlEngine* engine, QJSEngine* scriptEngine);

    zuv::ai* assistant() { return &m_assistant; }
    zuv::ai* chatRoom() { return &m_chatRoom; }
    zuv::assistant* panel() { return &m_panel; }
    zuv::aiRoom* room() { return &m_room; }
    zuv::list* assistantMessages() { return &m_assistantMessages; }
    QList<int> providersWithKey() const;

    // Sets both instances up from the platform's provisioning, once the
    // account's provider keys are read back.
    void provision(const QString& encryptedKey, const QString& model);
    // The language the assistant is asked to answer in, from the next set-up.
    void setInterfaceLanguage(const QString& name);
    // Keeps the user's key for the provider (empty: forgets it) in the
    // credential store under the selected account; used from the next
    // set-up. Refused without a selected account or for an unknown provider.
    Q_INVOKABLE void setProviderKey(int provider, const QString& key);

Q_SIGNALS:
    void providersWithKeyChanged();

private:
    struct provisioning
    {
        QString encryptedKey;
        QString model;
    };

    QString login() const;
    // The credential-store entry of the provider's key for the login.
    static QString storeKey(const QString& login, int provider);
    void takeStoredKey(const QString& key, const QString& secret);
    void applyKey(int provider, const QString& key);
    void setUp();

    featureServices m_shared;
    zuv::ai m_assistant;
    zuv::ai m_chatRoom;
    zuv::list m_assistantMessages;
    zuv::assistant m_panel;
    zuv::aiRoom m_room;
    QSet<int> m_withKey;
    // Reads asked for and not yet answered, by entry.
    QSet<QString> m_pendingReads;
    // Entries written since their read was asked for: the read is older.
    QSet<QString> m_changedSinceRead;
    // The provisioning waiting for the keys.
    std::optional<provisioning> m_waiting;
};

} // namespace zuv
