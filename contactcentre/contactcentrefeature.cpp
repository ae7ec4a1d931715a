#include "contactcentre/contactcentrefeature.h"

#include "base/qmlinstance.h"

namespace zuv {

contactCentreFeature::contactCentreFeature(const featureServices& shared, contactsModel* directory,
                                           QObject* parent)
    : contactCentreContext(shared, directory, parent)
    , m_queuesManager(*this, shared.events)
    , m_allCallersManager(*this)
    , m_omnigroupsManager(*this)
    , m_webchatSessionsManager(*this, shared.events, &m_queuesManager, &m_omnigroupsManager)
{
    setWebchatSessionsManager(&m_webchatSessionsManager);
    // Pushed call records follow the all-queues history's filter; a newly
    // selected queue loads its first history pages.
    m_queuesManager.setAllCallers(&m_allCallersManager);
    connect(this, &contactCentreContext::selectedQueueChanged, &m_queuesManager, &queues::onSelectedQueueChanged);
    // Of the held chats only the selected one is selected; it is stored
    // first, so the chats' own selection hooks find it here.
    connect(this, &contactCentreContext::selectedWebchatSessionChanged, &m_webchatSessionsManager,
            [this] { m_webchatSessionsManager.selectSession(selectedWebchatSession()); });
}

// The items hold the context and may reach the managers on their way out:
// they go while both exist.
contactCentreFeature::~contactCentreFeature()
{
    clear();
    setWebchatSessionsManager(nullptr);
}

void contactCentreFeature::setQmlInstance(contactCentreFeature* feature)
{
    qmlInstance<contactCentreFeature>::set(feature);
}

contactCentreFeature* contactCentreFeature::create(QQmlEngine*, QJSEngine*)
{
    return qmlInstance<contactCentreFeature>::get();
}

} // namespace zuv
