#pragma once

#include "messaging/chats.h"
#include "messaging/history.h"
#include "messaging/messagetemplates.h"
#include "messaging/messagingcontext.h"
#include "messaging/recordings.h"
#include "messaging/sms.h"
#include "messaging/transcriptions.h"
#include "messaging/voicemails.h"

#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace zuv {

// The messaging feature: its collections, selections and counters (the
// context it derives from) and the managers of chat, recordings,
// voicemail, transcripts, the own call history, SMS and message templates,
// all built from the shared services. QML reaches it as the singleton
// ZUVMessaging of the module zuv.messaging:
//
//     import zuv.messaging
//     ListView { model: ZUVMessaging.visibleChats }
//     onClicked: ZUVMessaging.chatsManager.qmlStartChatWithSingleUser(id)
//
// The singleton is the instance the composition root hands to
// setQmlInstance() before an engine first reads it; each engine gets that
// one instance and never owns it. A test does the same with a feature of
// its own (tst_messagingfeature, the components' chatsFixture) before its
// engine loads a document; without one, ZUVMessaging reads as null.
class messagingFeature : public zuv::messagingContext
{
    Q_OBJECT
    QML_NAMED_ELEMENT(ZUVMessaging)
    QML_SINGLETON
    // The internal chat: rooms, messages, their notices.
    Q_PROPERTY(zuv::chats* chatsManager READ chatsManager CONSTANT)
    // The stored call recordings: pages, search, live additions, removal.
    Q_PROPERTY(zuv::recordings* recordingsManager READ recordingsManager CONSTANT)
    // Personal voicemail and the shared voicemail tickets.
    Q_PROPERTY(zuv::voicemails* voicemailsManager READ voicemailsManager CONSTANT)
    // Call transcripts and their summaries.
    Q_PROPERTY(zuv::transcriptions* transcriptionsManager READ transcriptionsManager CONSTANT)
    // The own call history: pages, filter, search, missed calls, removal.
    Q_PROPERTY(zuv::history* historyManager READ historyManager CONSTANT)
    // Sent SMS: sending, pages, delivery confirmations.
    Q_PROPERTY(zuv::sms* smsManager READ smsManager CONSTANT)
    // The user's message templates.
    Q_PROPERTY(zuv::messageTemplates* messageTemplatesManager READ messageTemplatesManager CONSTANT)

public:
    // See messagingContext for what may be null.
    messagingFeature(const featureServices& shared, zuv::contactsModel* directory, zuv::list* outgoingNumbers,
                     const zuv::callsContext* callsLayer, QObject* parent = nullptr);
    ~messagingFeature() override;

    // The instance every engine's ZUVMessaging is; null: none. A feature
    // that goes takes itself out.
    static void setQmlInstance(messagingFeature* feature);
    static messagingFeature* create(QQmlEngine* engine, QJSEngine* scriptEngine);

    zuv::chats* chatsManager() { return &m_chatsManager; }
    zuv::recordings* recordingsManager() { return &m_recordingsManager; }
    zuv::voicemails* voicemailsManager() { return &m_voicemailsManager; }
    zuv::transcriptions* transcriptionsManager() { return &m_transcriptionsManager; }
    zuv::history* historyManager() { return &m_historyManager; }
    zuv::sms* smsManager() { return &m_smsManager; }
    zuv::messageTemplates* messageTemplatesManager() { return &m_messageTemplatesManager; }

private:
    zuv::chats m_chatsManager;
    zuv::recordings m_recordingsManager;
    zuv::voicemails m_voicemailsManager;
    zuv::transcriptions m_transcriptionsManager;
    zuv::history m_historyManager;
    zuv::sms m_smsManager;
    zuv::messageTemplates m_messageTemplatesManager;
};

} // namespace zuv
