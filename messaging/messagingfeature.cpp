#include "messaging/messagingfeature.h"

#include <QJSEngine>
#include <QPointer>

namespace zuv {

namespace {

QPointer<messagingFeature>& qmlInstance()
{
    static QPointer<messagingFeature> instance;
    return instance;
}

} // namespace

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
    qmlInstance() = feature;
}

messagingFeature* messagingFeature::create(QQmlEngine*, QJSEngine*)
{
    messagingFeature* feature = qmlInstance().data();
    if (feature)
        QJSEngine::setObjectOwnership(feature, QJSEngine::CppOwnership);
    return feature;
}

} // namespace zuv
