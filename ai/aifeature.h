#pragma once

#include "ai/ai.h"
#include "backend/featureservices.h"

#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace zuv {

// The AI feature: the assistant instance of the engine (system prompt and
// the assistant's tools) and the chat-room instance (neither), both built
// from the shared services and reading the selected account's AI settings.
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
    // Answers the AI chat room.
    Q_PROPERTY(zuv::ai* chatRoom READ chatRoom CONSTANT)

public:
    explicit aiFeature(const featureServices& shared, QObject* parent = nullptr);

    // The instance every engine's ZUVAI is; null: none.
    static void setQmlInstance(aiFeature* feature);
    static aiFeature* create(QQmlEngine* engine, QJSEngine* scriptEngine);

    zuv::ai* assistant() { return &m_assistant; }
    zuv::ai* chatRoom() { return &m_chatRoom; }

    // Sets both instances up from the platform's provisioning.
    void provision(const QString& encryptedKey, const QString& model);
    // The language the assistant is asked to answer in, from the next set-up.
    void setInterfaceLanguage(const QString& name);

private:
    zuv::ai m_assistant;
    zuv::ai m_chatRoom;
};

} // namespace zuv
