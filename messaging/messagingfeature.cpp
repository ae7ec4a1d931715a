#include "messaging/messagingfeature.h"

#include "base/qmlinstance.h"

namespace zuv {

messagingFeature::messagingFeature(const featureServices& shared, contactsModel* directory, list* outgoingNumbers,
                                   const zuv::callsContext* callsLayer, QObject* parent)
    : messagingContext(shared, directory, outgoingNumbers, callsLayer, parent)
    , m_chatsManager(*this, shared.events)
    , m_recordingsManager(*this, shared.events)
    , m_voicemailsManager(*this, shared.events)
    , m_transcriptionsManager(*this, shared.events)
    , m_historyManager(*this, shared.events)
    , m_smsManager(*this, shared.events)
    , m_messageTemplatesManager(*this)
{
    // A room the user opens or comes back to is read.
    connect(this, &messagingContext::selectedChatChanged, &m_chatsManager, &chats::setChatsRead);
}

// The items hold the context and may reach the managers' connections on
// their way out: they go while both exist.
messagingFeature::~messagingFeature()
{
    clear();
}

void messagingFeature::setQmlInstance(messagingFeature* feature)
{
    qmlInstance<messagingFeature>::set(feature);
}

messagingFeature* messagingFeature::create(QQmlEngine*, QJSEngine*)
{
    return qmlInstance<messagingFeature>::get();
}

} // namespace zuv
